// The game playing a recording back in its window (--replay), seen from
// outside: a real play recorded in a window replays with every checkpoint
// matching, and one whose checkpoints were changed is told apart: the first
// difference is named with its tick and the recorded and replayed values
// each in its place, every later checkpoint is still compared, the log and
// standard error give the counts, and the game ends with 3, as
// pellatine-replay does; the recording's own seed is the one played, above
// 2^31 or below. The plays run at the game's own pace (four seconds), all at
// once, each in its own folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/log_file.h"
#include "support/portable.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A short battle: the battle starts at tick 1, the fire key is held and the
// enemy is hit at tick 106, which throws it to a place the random numbers
// pick, so only the checkpoint at tick 120 (of 30, 60, 90, 120) depends on
// the seed, a seed above 2^31.
const fs::path kRecording = fs::path(PELLATINE_SOURCE_DIR) / "tests" / "recording" / "one_hit_play.txt";

struct Edit {
  const char* from;
  const char* to;
};

std::string Edited(std::string text, const std::vector<Edit>& edits) {
  for (const Edit& edit : edits) {
    const std::size_t at = text.find(edit.from);
    if (at == std::string::npos) throw std::runtime_error(std::string("not in the recording: ") + edit.from);
    text.replace(at, std::string(edit.from).size(), edit.to);
  }
  return text;
}

TEST(WindowReplay, EndsWithTheCountsAndExitsWith3WhenACheckpointDiffers) {
  const struct {
    const char* name;
    std::vector<Edit> edits;
    int exit_code;
    const char* difference;  // on standard error and in the log; empty: none
    const char* ended;
  } cases[] = {
      {"as recorded", {}, 0, "", "replay ended after 130 of 130 ticks: 4 of 4 checkpoints matched"},
      {"first state changed",
       {{"check 30 state 5318afdf", "check 30 state 5318afde"}},
       3,
       "checkpoint at tick 30: state recorded 5318afde, replayed 5318afdf",
       "replay ended after 130 of 130 ticks: 3 of 4 checkpoints matched"},
      {"a screen changed",
       {{"screen 51335d21", "screen 51335d20"}},
       3,
       "checkpoint at tick 90: screen recorded 51335d20, replayed 51335d21",
       "replay ended after 130 of 130 ticks: 3 of 4 checkpoints matched"},
      {"two changed, the first named",
       {{"state 329b17fd", "state 00000000"}, {"state 198a82b0", "state 00000001"}},
       3,
       "checkpoint at tick 60: state recorded 00000000, replayed 329b17fd",
       "replay ended after 130 of 130 ticks: 2 of 4 checkpoints matched"},
      // The enemy lands elsewhere with another seed, below 2^31.
      {"another seed",
       {{"seed 3000000007", "seed 2147483647"}},
       3,
       "checkpoint at tick 120: state recorded 198a82b0, replayed 19f6888a",
       "replay ended after 130 of 130 ticks: 3 of 4 checkpoints matched"},
      {"another seed with its own checkpoint",
       {{"seed 3000000007", "seed 2147483647"}, {"state 198a82b0", "state 19f6888a"}, {"screen f9f21018", "screen 5b5cf204"}},
       0,
       "",
       "replay ended after 130 of 130 ticks: 4 of 4 checkpoints matched"},
  };
  const std::string original = ReadFile(kRecording);
  ASSERT_FALSE(original.empty()) << kRecording;
  const fs::path scratch = MakeUniqueTempFolder("pellatine-window-replay-test-");
  std::vector<std::unique_ptr<ChildProgram>> games;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const fs::path folder = scratch / std::to_string(i);
    fs::create_directories(folder / "runtime");
    fs::permissions(folder / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    LinkOrCopyFolder(fs::path(PELLATINE_SOURCE_DIR) / "Vorlane", folder / "Vorlane");
    std::ofstream(folder / "play.txt", std::ios::binary) << Edited(original, cases[i].edits);
    ChildOptions options{{"--replay", "play.txt"},
                         {{"SDL_VIDEODRIVER", "dummy"},
                          {"SDL_AUDIODRIVER", "dummy"},
                          {"XDG_RUNTIME_DIR", (folder / "runtime").string()},
                          {"HOME", folder.string()}},
                         false,
                         folder,
                         folder / "out.txt",
                         folder / "err.txt"};
    games.push_back(std::make_unique<ChildProgram>(PELLATINE_GAME_PATH, options));
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    const fs::path folder = scratch / std::to_string(i);
    const std::optional<int> code = games[i]->WaitFor(60000ms);
    std::string err = ReadFile(folder / "err.txt");
    std::erase(err, '\r');
    const std::string log = ReadFile(folder / "Log.txt");
    EXPECT_EQ(code, c.exit_code) << c.name << ": " << err;
    EXPECT_NE(err.find(std::string("pellatine: ") + c.ended), std::string::npos) << c.name << ": " << err;
    EXPECT_NE(log.find(c.ended), std::string::npos) << c.name << ": " << log;
    if (*c.difference) {
      EXPECT_NE(err.find(std::string("pellatine: replay DIFFERS: ") + c.difference), std::string::npos)
          << c.name << ": " << err;
      EXPECT_NE(log.find(std::string("replay: ") + c.difference), std::string::npos) << c.name << ": " << log;
    } else {
      EXPECT_EQ(err.find("DIFFERS"), std::string::npos) << c.name << ": " << err;
    }
    // Nothing is recorded while a recording plays.
    EXPECT_FALSE(fs::exists(folder / "Recordings")) << c.name;
  }
  games.clear();
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
}

}  // namespace
