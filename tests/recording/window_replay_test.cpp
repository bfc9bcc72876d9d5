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

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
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

// A folder to play `recording` from, with the game's assets and a lock
// folder of its own.
void PrepareFolder(const fs::path& folder, const std::string& recording) {
  fs::create_directories(folder / "runtime");
  fs::permissions(folder / "runtime", fs::perms::owner_all, fs::perm_options::replace);
  LinkOrCopyFolder(fs::path(PELLATINE_SOURCE_DIR) / "Vorlane", folder / "Vorlane");
  std::ofstream(folder / "play.txt", std::ios::binary) << recording;
}

// The game playing back the folder's play.txt under SDL's dummy drivers.
std::unique_ptr<ChildProgram> StartReplay(const fs::path& folder,
                                          std::vector<std::pair<std::string, std::string>> environment) {
  environment.insert(environment.end(), {{"SDL_VIDEODRIVER", "dummy"},
                                         {"SDL_AUDIODRIVER", "dummy"},
                                         {"XDG_RUNTIME_DIR", (folder / "runtime").string()},
                                         {"HOME", folder.string()}});
  const ChildOptions options{{"--replay", "play.txt"}, environment,       false, folder,
                             folder / "out.txt",       folder / "err.txt"};
  return std::make_unique<ChildProgram>(PELLATINE_GAME_PATH, options);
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
       {{"seed 3000000007", "seed 2147483647"},
        {"state 198a82b0", "state 19f6888a"},
        {"screen f9f21018", "screen 5b5cf204"}},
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
    PrepareFolder(folder, Edited(original, cases[i].edits));
    games.push_back(StartReplay(folder, {}));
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

// Every tick draws on a cleared back screen and flips twice (the scene's
// flip and the loop's): the first shows the frame, the second, with nothing
// drawn since, is not shown again; so a still title, a battle and the end
// scene each show one frame a tick. The tick that resets the round only
// clears and flips once: its black frame is shown too.
TEST(WindowReplay, ShowsEachTicksFrameOnceAndAFrameChangedOnlyByClearing) {
  std::string recording = ReadFile(kRecording);
  recording.erase(recording.find("1 space\n"));
  recording.replace(recording.find("seed 3000000007"), 15, "seed 7");
  // The title stands still for 10 ticks, a battle lost at tick 127, Enter
  // at tick 162, the round reset at tick 163, then the title again.
  recording += "10\n1 space\n10\n110 space\n30\n1 enter\n20\nend 182\n";
  constexpr std::size_t kResetTick = 163;
  const fs::path folder = MakeUniqueTempFolder("pellatine-window-presents-test-");
  PrepareFolder(folder, recording);
  const auto game = StartReplay(folder, {{"PELLATINE_LOG_PRESENTS", "1"}});
  EXPECT_EQ(game->WaitFor(60000ms), 0) << ReadFile(folder / "err.txt");

  // The frames shown after each reading of the keys, as their band digests.
  std::vector<std::vector<std::vector<std::string>>> ticks;
  for (const std::string& line : Lines(ReadFile(folder / "Log.txt"))) {
    const std::string text = line.substr(line.find(':') + 1);
    std::istringstream words(text);
    std::string kind, stamp;
    words >> kind >> stamp;
    if (kind == "read") ticks.emplace_back();
    if (kind != "present" || ticks.empty()) continue;
    ticks.back().emplace_back(std::istream_iterator<std::string>(words), std::istream_iterator<std::string>());
  }
  // A last reading finds the recording at its end and ends the game.
  ASSERT_EQ(ticks.size(), 183u);
  for (std::size_t tick = 1; tick <= 182; ++tick) {
    EXPECT_EQ(ticks[tick - 1].size(), 1u) << "frames shown at tick " << tick;
  }
  ASSERT_EQ(ticks[kResetTick - 1].size(), 1u);
  const std::vector<std::string>& reset = ticks[kResetTick - 1][0];
  EXPECT_EQ(reset.size(), 30u) << "a digest per 16 rows";
  EXPECT_TRUE(std::all_of(reset.begin(), reset.end(), [&](const std::string& band) { return band == reset[0]; }))
      << "the reset tick shows a black screen";
  ASSERT_EQ(ticks[kResetTick - 2].size(), 1u);
  EXPECT_NE(ticks[kResetTick - 2][0], reset);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

}  // namespace
