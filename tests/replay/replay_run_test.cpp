// Whole runs of pellatine-replay as a separate process, each in a scratch
// folder holding a link to the game's Vorlane assets: a scripted round shows
// in the trace as the game rules say it must, runs repeat exactly, the seed
// moves the enemy after a hit, and bad input stops the tool before it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"
#include "platform/command_line/utf8_arguments.h"
#include "support/portable.h"

namespace fs = std::filesystem;

namespace {

// Title, Space to start, stand still firing until a shot lands, a while on
// the game over screen, Enter, then the reset and the title again.
constexpr char kRoundScript[] =
    "# title\n"
    "5\n"
    "1 space\n"
    "80 space\n"
    "10\n"
    "1 enter\n"
    "6\n";
constexpr int kRoundTicks = 103;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> ReadLines(const fs::path& path) {
  std::vector<std::string> lines;
  std::istringstream in(ReadFile(path));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A top-level integer field of one trace line.
long Field(const std::string& line, const std::string& name) {
  const std::string key = "\"" + name + "\":";
  const std::size_t at = line.find(key);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no field " << name << " in " << line;
    return 0;
  }
  return std::strtol(line.c_str() + at + key.size(), nullptr, 10);
}

int CountOf(const std::vector<std::string>& lines, const std::string& text) {
  int count = 0;
  for (const std::string& line : lines) {
    for (std::size_t at = line.find(text); at != std::string::npos; at = line.find(text, at + 1)) ++count;
  }
  return count;
}

std::string Play(const std::string& sound) { return "{\"op\":\"play\",\"sound\":\"" + sound + "\""; }

class ReplayRun : public testing::Test {
 protected:
  void SetUp() override {
    const fs::path assets = fs::path(PELLATINE_SOURCE_DIR) / "Vorlane";
    ASSERT_TRUE(fs::is_regular_file(assets / "haikei.bmp")) << "the game's assets are missing from " << assets;
    folder_ = MakeUniqueTempFolder("pellatine-replay-test-");
    LinkOrCopyFolder(assets, folder_ / "Vorlane");
  }
  void TearDown() override {
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }

  // Writes the script and runs the tool on it in the scratch folder; returns
  // its exit code, with what it printed on stderr in `stderr_text_`.
  // `options` are split at blanks.
  int Run(const std::string& options, const std::string& script) {
    std::ofstream(folder_ / "script.txt", std::ios::binary) << script;
    ChildOptions child{{}, {}, true, folder_, "stdout.txt", "stderr.txt"};
    std::istringstream words(options + " script.txt");
    for (std::string word; words >> word;) child.arguments.push_back(word);
    fs::remove(folder_ / "stdout.txt");
    fs::remove(folder_ / "stderr.txt");
    const int code = RunToEnd(PELLATINE_REPLAY_EXE, child);
    stderr_text_ = ReadFile(folder_ / "stderr.txt");
    return code;
  }

  std::vector<std::string> Frames(const std::string& name) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_ / name)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder_;
  std::string stderr_text_;
};

TEST_F(ReplayRun, ScriptedRoundGoesThroughBattleGameOverAndReset) {
  ASSERT_EQ(Run("--seed 0 --trace trace.jsonl", kRoundScript), 0) << stderr_text_;
  const std::vector<std::string> trace = ReadLines(folder_ / "trace.jsonl");
  ASSERT_EQ(trace.size(), static_cast<std::size_t>(kRoundTicks));

  int game_over_tick = 0;
  int reset_tick = 0;
  for (int i = 0; i < kRoundTicks; ++i) {
    const std::string& line = trace[static_cast<std::size_t>(i)];
    EXPECT_EQ(Field(line, "tick"), i + 1);
    if (i > 0) {
      const std::string& before = trace[static_cast<std::size_t>(i - 1)];
      // Hits count one at a time; only the reset puts the count back.
      const long defeats = Field(line, "defeat_count") - Field(before, "defeat_count");
      EXPECT_TRUE(defeats == 0 || defeats == 1 || (defeats < 0 && Field(before, "scene") == 6)) << line;
      if (game_over_tick == 0 && Field(line, "scene") == 3) game_over_tick = i + 1;
      if (reset_tick == 0 && Field(before, "scene") == 6) reset_tick = i + 1;
    }
    // Every scene flips twice a tick; the reset, which draws nothing, once.
    EXPECT_EQ(Field(line, "flips"), i + 1 == reset_tick ? 1 : 2) << line;
  }

  ASSERT_GT(game_over_tick, 0) << "no shot reached the player";
  ASSERT_GT(reset_tick, game_over_tick) << "Enter did not reset the round";
  const std::string& last_battle_tick = trace[static_cast<std::size_t>(game_over_tick - 2)];
  EXPECT_EQ(Field(last_battle_tick, "scene"), 0);
  EXPECT_GE(Field(trace[static_cast<std::size_t>(game_over_tick - 1)], "defeat_count"), 1)
      << "no hit before the game over";

  const std::string& reset = trace[static_cast<std::size_t>(reset_tick - 1)];
  EXPECT_EQ(Field(reset, "scene"), 5);
  EXPECT_EQ(Field(reset, "retry_count"), 1);
  EXPECT_EQ(Field(reset, "defeat_count"), 0);

  // Each jingle once per scene visit: the title twice (start and after the
  // reset), the battle loop and the game over once.
  EXPECT_EQ(CountOf(trace, Play("snd_title") + ",\"mode\":1}"), 2);
  EXPECT_EQ(CountOf(trace, Play("snd_battle") + ",\"mode\":3}"), 1);
  EXPECT_EQ(CountOf(trace, Play("snd_over") + ",\"mode\":1}"), 1);
  EXPECT_EQ(CountOf(trace, Play("snd_clear")), 0);
  EXPECT_NE(trace[static_cast<std::size_t>(game_over_tick)].find(Play("snd_over")), std::string::npos);
  EXPECT_EQ(CountOf(trace, "\"sound\":null"), 0);
}

TEST_F(ReplayRun, SameSeedAndScriptRepeatExactly) {
  // --ticks runs past the script's end, holding nothing.
  const std::string options = "--seed 7 --ticks 110 --every 20";
  ASSERT_EQ(Run(options + " --trace first.jsonl --frames first", kRoundScript), 0) << stderr_text_;
  ASSERT_EQ(Run(options + " --trace second.jsonl --frames second/nested", kRoundScript), 0) << stderr_text_;

  const std::string first = ReadFile(folder_ / "first.jsonl");
  EXPECT_EQ(ReadLines(folder_ / "first.jsonl").size(), 110u);
  EXPECT_EQ(first, ReadFile(folder_ / "second.jsonl"));

  const std::vector<std::string> expected = {"000020.png", "000040.png", "000060.png", "000080.png", "000100.png"};
  ASSERT_EQ(Frames("first"), expected);
  ASSERT_EQ(Frames("second/nested"), expected);
  for (const std::string& name : expected) {
    EXPECT_EQ(ReadFile(folder_ / "first" / name), ReadFile(folder_ / "second/nested" / name)) << name;
  }
  // The title (tick 100) and the battle (tick 20) look different.
  EXPECT_NE(ReadFile(folder_ / "first/000020.png"), ReadFile(folder_ / "first/000100.png"));
}

TEST_F(ReplayRun, AnotherSeedThrowsTheEnemyElsewhereAfterAHit) {
  const std::string script = "5\n1 space\n65 space\n";
  ASSERT_EQ(Run("--seed 0 --trace zero.jsonl", script), 0) << stderr_text_;
  ASSERT_EQ(Run("--seed 1 --trace one.jsonl", script), 0) << stderr_text_;
  const std::vector<std::string> zero = ReadLines(folder_ / "zero.jsonl");
  const std::vector<std::string> one = ReadLines(folder_ / "one.jsonl");
  ASSERT_EQ(zero.size(), one.size());

  std::size_t hit = 0;
  while (hit < zero.size() && Field(zero[hit], "defeat_count") == 0) ++hit;
  ASSERT_LT(hit, zero.size()) << "the script never hits the enemy";
  // Nothing random happens before the first hit.
  EXPECT_TRUE(std::equal(zero.begin(), zero.begin() + static_cast<std::ptrdiff_t>(hit), one.begin()));
  EXPECT_EQ(Field(one[hit], "defeat_count"), 1);
  EXPECT_NE(Field(zero[hit], "enemy_x"), Field(one[hit], "enemy_x"));
}

// Installed, the tool reads the data folder beside its program and logs
// under the player's state folder, wherever it is started: it plays the
// same game there, and says nothing is missing.
TEST_F(ReplayRun, InstalledItFindsTheInstalledAssetsAndWarnsOfNothing) {
#if defined(_WIN32)
  GTEST_SKIP() << "the installed layout is Linux's; on Windows the tool runs beside Vorlane/";
#endif
  ASSERT_EQ(Run("--seed 0 --trace trace.jsonl", kRoundScript), 0) << stderr_text_;
  const fs::path prefix = folder_ / "prefix";
  fs::create_directories(prefix / "bin");
  fs::copy_file(PELLATINE_REPLAY_EXE, prefix / "bin" / "pellatine-replay");
  // Both install layouts: share/pellatine, or share/games/pellatine.
  for (const fs::path& data : {prefix / "share" / "pellatine", prefix / "share" / "games" / "pellatine"}) {
    fs::create_directories(data);
    LinkOrCopyFolder(folder_ / "Vorlane", data / "Vorlane");
  }
  fs::create_directories(folder_ / "elsewhere");
  fs::copy_file(folder_ / "script.txt", folder_ / "elsewhere" / "script.txt");
  ChildOptions child{{"--seed", "0", "--trace", "trace.jsonl", "script.txt"},
                     {{"HOME", (folder_ / "home").string()}, {"SDL_AUDIODRIVER", "dummy"}},
                     false,
                     folder_ / "elsewhere",
                     "stdout.txt",
                     "stderr.txt"};
  ASSERT_EQ(RunToEnd(prefix / "bin" / "pellatine-replay", child), 0) << ReadFile(folder_ / "elsewhere" / "stderr.txt");

  const std::string said = ReadFile(folder_ / "elsewhere" / "stderr.txt");
  EXPECT_EQ(said.find("warning"), std::string::npos) << said;
  EXPECT_EQ(ReadFile(folder_ / "elsewhere" / "trace.jsonl"), ReadFile(folder_ / "trace.jsonl"));
  EXPECT_TRUE(fs::is_regular_file(folder_ / "home" / ".local" / "state" / "pellatine" / "Log-replay.txt"));
  EXPECT_FALSE(fs::exists(folder_ / "elsewhere" / "Log.txt"));
  EXPECT_FALSE(fs::exists(folder_ / "elsewhere" / "Log-replay.txt"));
}

// Started in an empty folder, the tool names the folder it looked in.
TEST_F(ReplayRun, MissingAssetsAreNamedWithTheFolderLookedIn) {
  fs::remove_all(folder_ / "Vorlane");
  ASSERT_EQ(Run("--ticks 3", kRoundScript), 0) << stderr_text_;
  EXPECT_NE(stderr_text_.find("warning: 9 of the game's 9 asset files did not load from " +
                              (fs::canonical(folder_) / "Vorlane").string() + " (see "),
            std::string::npos)
      << stderr_text_;
  EXPECT_NE(stderr_text_.find("Log-replay.txt)"), std::string::npos) << stderr_text_;
}

TEST_F(ReplayRun, AnEndlessLineStopsTheToolAtTheBound) {
#if defined(_WIN32)
  GTEST_SKIP() << "needs /dev/zero";
#endif
  ChildOptions child{{"/dev/zero"}, {{"SDL_AUDIODRIVER", "dummy"}}, false, folder_, "stdout.txt", "stderr.txt"};
  EXPECT_EQ(RunToEnd(PELLATINE_REPLAY_EXE, child), 2);
  EXPECT_NE(ReadFile(folder_ / "stderr.txt").find("/dev/zero:1: the line is longer than 1048576 bytes"),
            std::string::npos)
      << ReadFile(folder_ / "stderr.txt");
}

TEST_F(ReplayRun, MalformedLineStopsTheRunBeforeAnythingIsWritten) {
  EXPECT_EQ(Run("--trace trace.jsonl --frames frames", "5\n1 space\n1 jump\n"), 2);
  EXPECT_NE(stderr_text_.find("script.txt:3:"), std::string::npos) << stderr_text_;
  EXPECT_NE(stderr_text_.find("unknown key name 'jump'"), std::string::npos) << stderr_text_;
  EXPECT_FALSE(fs::exists(folder_ / "trace.jsonl"));
  EXPECT_FALSE(fs::exists(folder_ / "frames"));
  EXPECT_FALSE(fs::exists(folder_ / "Log.txt")) << "the game was started";
  EXPECT_FALSE(fs::exists(folder_ / "Log-replay.txt")) << "the game was started";
}

TEST_F(ReplayRun, UsageAndOutputProblemsExitWithTwo) {
  for (const std::string options :
       {"--bogus", "--seed 4294967296", "--trace no/such/folder/trace.jsonl", "--frames script.txt"}) {
    EXPECT_EQ(Run(options, "1\n"), 2) << options;
    EXPECT_FALSE(stderr_text_.empty()) << options;
    EXPECT_FALSE(fs::exists(folder_ / "Log.txt")) << options;
    EXPECT_FALSE(fs::exists(folder_ / "Log-replay.txt")) << options;
  }
}

TEST_F(ReplayRun, HelpAndVersionPrintAndEndWithoutStartingTheGame) {
  struct Case {
    const char* options;
    const char* printed;
  } const cases[] = {
      {"--help", "usage: pellatine-replay"},
      {"--seed 7 --help", "--version"},
      {"--version", "pellatine-replay "},
      {"--trace trace.jsonl --version", "pellatine-replay "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.options, "1\n"), 0) << c.options;
    EXPECT_NE(ReadFile(folder_ / "stdout.txt").find(c.printed), std::string::npos) << c.options;
    EXPECT_FALSE(fs::exists(folder_ / "Log.txt")) << c.options;
    EXPECT_FALSE(fs::exists(folder_ / "Log-replay.txt")) << c.options;
    EXPECT_FALSE(fs::exists(folder_ / "trace.jsonl")) << c.options;
  }
  Run("--version", "");
  std::string version = ReadFile(folder_ / "stdout.txt");
  std::erase(version, '\r');  // Windows ends text lines with CR LF
  EXPECT_EQ(version, VersionText());
  EXPECT_EQ(std::count(version.begin(), version.end(), '\n'), 1) << version;
}

// Names outside the ANSI code page reach the tool whole on Windows too.
TEST_F(ReplayRun, AnInputAndATraceNamedInAnyScriptAreUsed) {
  const std::string input = "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0.txt";      // ゲーム.txt
  const std::string trace = "J\xC3\xBCrgen \xE3\x83\x88\xE3\x83\xAC.jsonl";  // Jürgen トレ.jsonl
  std::ofstream(folder_ / PathFromUtf8(input), std::ios::binary) << "3 left\n";
  ChildOptions child{{"--trace", trace, input}, {}, true, folder_, "stdout.txt", "stderr.txt"};
  EXPECT_EQ(RunToEnd(PELLATINE_REPLAY_EXE, child), 0) << ReadFile(folder_ / "stderr.txt");
  EXPECT_EQ(ReadLines(folder_ / PathFromUtf8(trace)).size(), 3u);
}

}  // namespace
