// The replay tool told to stop, run beside the game, or pointed at a log:
// Ctrl+C and SIGTERM end a long run after the tick under way, with the
// trace so far whole and the signal in the exit code; a replay beside a
// running game leaves the game's log alone; a trace or frame folder that is
// a log is refused before anything is written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/posix_child.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ReplayStop : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "pellatine-replay-stop-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(folder_);
    fs::create_directory_symlink(fs::path(PELLATINE_SOURCE_DIR) / "Vorlane", "Vorlane");
    std::ofstream("script.txt") << "1 space\n";
  }
  void TearDown() override {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    fs::remove_all(folder_, ignored);
  }
  static std::vector<std::string> Replay(std::vector<std::string> options) {
    options.insert(options.begin(), PELLATINE_REPLAY_EXE);
    options.push_back("script.txt");
    return options;
  }
  static std::vector<std::string> Environment() { return {"SDL_AUDIODRIVER=dummy", "PATH=/usr/bin:/bin"}; }

  fs::path folder_;
  fs::path previous_;
};

TEST_F(ReplayStop, CtrlCAndSigtermStopALongRunKeepingTheTraceWhole) {
  for (const auto& [signal, name] : {std::pair{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}}) {
    SCOPED_TRACE(name);
    fs::remove("stderr.txt");
    fs::remove("trace.jsonl");
    PosixChild replay(Replay({"--ticks", "100000000000", "--trace", "trace.jsonl"}), Environment());
    // Wait until it is well into its run.
    for (int wait = 0; wait < 500 && ReadFile("trace.jsonl").size() < 10000; ++wait) std::this_thread::sleep_for(10ms);
    replay.Signal(signal);
    EXPECT_EQ(replay.WaitFor(5000ms), 128 + signal);
    EXPECT_NE(ReadFile("stderr.txt").find(std::string("stopped by ") + name), std::string::npos)
        << ReadFile("stderr.txt");
    const std::string trace = ReadFile("trace.jsonl");
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), '\n') << "the trace ends in a cut line";
  }
}

// `timeout N pellatine-replay` sends SIGTERM to the tool and then to its
// process group, microseconds apart: the run still ends whole, once.
TEST_F(ReplayStop, TheSameSignalTwiceMicrosecondsApartStillStopsTheRunWhole) {
  for (const auto& [signal, name] : {std::pair{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}}) {
    SCOPED_TRACE(name);
    fs::remove("stderr.txt");
    fs::remove("trace.jsonl");
    PosixChild replay(Replay({"--ticks", "100000000000", "--trace", "trace.jsonl"}), Environment());
    for (int wait = 0; wait < 500 && ReadFile("trace.jsonl").size() < 10000; ++wait) std::this_thread::sleep_for(10ms);
    replay.SignalTwice(signal, signal);
    EXPECT_EQ(replay.WaitFor(5000ms), 128 + signal);
    EXPECT_NE(ReadFile("stderr.txt").find(std::string("stopped by ") + name), std::string::npos)
        << "no summary: " << ReadFile("stderr.txt");
    const std::string trace = ReadFile("trace.jsonl");
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), '\n') << "the trace ends in a cut line";
  }
}

// Waits until the file holds `text`.
bool Shows(const fs::path& path, const std::string& text) {
  for (int wait = 0; wait < 1000; ++wait) {
    if (ReadFile(path).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

// The same folder (or, installed, the same home) for both: the replay
// writes a log of its own and the game's log keeps every line.
TEST_F(ReplayStop, AReplayBesideARunningGameLeavesTheGamesLogAlone) {
  PosixChild game(
      {PELLATINE_GAME_PATH},
      {"SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=dummy", "PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=" + folder_.string()},
      "game-stderr.txt");
  ASSERT_TRUE(Shows("Log.txt", "First frame shown")) << ReadFile("Log.txt");
  PosixChild replay(Replay({"--ticks", "30"}), Environment());
  ASSERT_EQ(replay.WaitFor(20000ms), 0) << ReadFile("stderr.txt");
  game.Signal(SIGTERM);
  ASSERT_EQ(game.WaitFor(5000ms), 0);

  const std::string log = ReadFile("Log.txt");
  EXPECT_EQ(log.find("Pellatine starting"), log.rfind("Pellatine starting")) << log;
  EXPECT_NE(log.find("asked to end by SIGTERM"), std::string::npos) << log;
  EXPECT_NE(log.find("Pellatine shut down"), std::string::npos) << log;
  const std::string replay_log = ReadFile("Log-replay.txt");
  EXPECT_NE(replay_log.find("Pellatine starting"), std::string::npos) << replay_log;
  EXPECT_NE(replay_log.find("Pellatine shut down"), std::string::npos) << replay_log;
}

TEST_F(ReplayStop, ATraceOrFrameFolderThatIsTheLogIsRefused) {
  std::ofstream("Log.txt") << "an earlier run's log\r\n";
  fs::create_symlink("Log.txt", "link-to-log");
  fs::create_directory("sub");
  for (const std::vector<std::string>& options : {std::vector<std::string>{"--trace", "Log.txt"},
                                                  {"--trace", "./Log.txt"},
                                                  {"--trace=sub/../Log.txt"},
                                                  {"--trace", (folder_ / "Log.txt").string()},
                                                  {"--trace", "link-to-log"},
                                                  {"--frames", "Log.txt"}}) {
    SCOPED_TRACE(options.front() + " " + options.back());
    fs::remove("stderr.txt");
    PosixChild replay(Replay(options), Environment());
    EXPECT_EQ(replay.WaitFor(5000ms), 2);
    EXPECT_NE(ReadFile("stderr.txt").find("is the game's log"), std::string::npos) << ReadFile("stderr.txt");
    EXPECT_EQ(ReadFile("Log.txt"), "an earlier run's log\r\n");
  }
  // Where no log exists yet, the name is refused all the same; so is the
  // replay's own log, which every run re-creates.
  fs::remove("Log.txt");
  for (const char* log : {"Log.txt", "Log-replay.txt"}) {
    SCOPED_TRACE(log);
    fs::remove("stderr.txt");
    PosixChild replay(Replay({"--trace", log}), Environment());
    EXPECT_EQ(replay.WaitFor(5000ms), 2);
    EXPECT_NE(ReadFile("stderr.txt").find("choose another name"), std::string::npos) << ReadFile("stderr.txt");
    EXPECT_FALSE(fs::exists(log));
  }
}

}  // namespace
