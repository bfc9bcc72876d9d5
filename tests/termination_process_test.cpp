// The real game as a process told to end from outside: by a termination
// signal (an orderly end, as when its window is closed), stopped and
// continued (no rush of catch-up frames), its display killed under it (a
// prompt end with a log line, never a spin or a hang), its window destroyed
// by another program (an orderly end with a log line), and two copies
// started at the same moment (exactly one keeps running).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/lifetime/instance_lock.h"
#include "support/game_fixture.h"
#include "support/log_file.h"
#include "support/posix_child.h"
#include "support/virtual_display.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class TerminationTest : public ::testing::Test {
 protected:
  std::vector<std::string> Environment(std::vector<std::string> extra = {}) const {
    std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + scratch_.path().string(), "SDL_AUDIODRIVER=dummy",
                                    "SDL_VIDEODRIVER=dummy", "PATH=/usr/bin:/bin"};
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
  }
  ScratchDirectory scratch_;
};

TEST_F(TerminationTest, EachTerminationSignalEndsTheGameAsClosingItsWindowDoes) {
  for (const auto& [signal, name] : {std::pair{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}}) {
    SCOPED_TRACE(name);
    fs::remove("Log.txt");
    PosixChild game({PELLATINE_GAME_PATH}, Environment());
    // The game watches for signals from when it opens its window.
    ASSERT_TRUE(LogShows("video driver", 10000ms));
    EXPECT_FALSE(game.WaitFor(300ms));
    game.Signal(signal);
    EXPECT_EQ(game.WaitFor(3000ms), 0);

    const std::vector<std::string> lines = Lines(ReadFile("Log.txt"));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[lines.size() - 2].find(std::string("asked to end by ") + name), std::string::npos);
    EXPECT_NE(lines.back().find("Pellatine shut down"), std::string::npos);
    // The lock was let go.
    InstanceLock next;
    std::vector<std::string> notes;
    EXPECT_EQ(next.Acquire({scratch_.path().string(), {}}, notes), InstanceLock::Outcome::kHeld);
  }
}

#ifndef PELLATINE_TESTS_EMULATED
#define PELLATINE_TESTS_EMULATED 0
#endif
constexpr bool kEmulated = PELLATINE_TESTS_EMULATED != 0;

// `timeout` signals the program and then its whole process group, so the
// same request comes twice, microseconds apart: the second changes
// nothing. A different request while the first is being handled ends the
// game at once, in case the orderly end is stuck.
TEST_F(TerminationTest, ARepeatedRequestChangesNothingWhereADifferentOneEndsTheGameAtOnce) {
  struct Case {
    int first, second;
    const char* name;
    int exit_code;
    bool orderly;
  } const cases[] = {
      {SIGTERM, SIGTERM, "SIGTERM twice", 0, true},
      {SIGINT, SIGINT, "SIGINT twice", 0, true},
      {SIGHUP, SIGHUP, "SIGHUP twice", 0, true},
      {SIGTERM, SIGINT, "SIGTERM, then SIGINT", 128 + SIGINT, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove("Log.txt");
    PosixChild game({PELLATINE_GAME_PATH}, Environment());
    ASSERT_TRUE(LogShows("First frame shown", 10000ms)) << ReadFile("Log.txt");
    game.SignalTwice(c.first, c.second);
    const std::optional<int> exit_code = game.WaitFor(3000ms);
    // An emulator may hand both signals over at once, and then the lower
    // numbered comes first: SIGINT before SIGTERM, ending it as SIGTERM.
    if (kEmulated && !c.orderly && exit_code == 128 + c.first) continue;
    EXPECT_EQ(exit_code, c.exit_code);
    const std::vector<std::string> lines = Lines(ReadFile("Log.txt"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().find("Pellatine shut down") != std::string::npos, c.orderly) << lines.back();
  }
}

// The pace shows in the log as a line every 60 flips, one a second. After a
// stop the schedule starts afresh, saying how long it skipped, and lines
// stay about a second apart: a rush (the missed flips made up at once)
// would write lines a few milliseconds apart. A catch-up is at most 4
// flips, so lines are at least 56 flips' time apart (933 ms), less what a
// loaded machine may delay the writing of the earlier one.
TEST_F(TerminationTest, StoppedAndContinuedItResumesAtItsPaceWithoutARush) {
  constexpr long kFloorMs = 56 * 1000 / 60 - 250;
  const auto flips_lines = [] {
    std::vector<long> stamps;
    for (const std::string& line : Lines(ReadFile("Log.txt"))) {
      if (line.find(":flips: ") != std::string::npos) stamps.push_back(std::strtol(line.c_str(), nullptr, 10));
    }
    return stamps;
  };
  PosixChild game({PELLATINE_GAME_PATH}, Environment({"PELLATINE_LOG_FLIPS=1"}));
  ASSERT_TRUE(LogShows("flips: 60", 10000ms));
  game.Signal(SIGSTOP);
  std::this_thread::sleep_for(2500ms);  // the stop itself
  const std::size_t before = flips_lines().size();
  game.Signal(SIGCONT);
  // Three more lines after the restart show the pace it resumed at.
  ASSERT_TRUE(LogShows("pacer restarted", 10000ms)) << ReadFile("Log.txt");
  const auto until = std::chrono::steady_clock::now() + 15s;
  while (flips_lines().size() < before + 3 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(20ms);
  }
  game.Signal(SIGTERM);
  ASSERT_EQ(game.WaitFor(3000ms), 0);

  // A loaded machine may stall the game briefly too; one restart covers the stop.
  long longest_skip = 0;
  for (const std::string& line : Lines(ReadFile("Log.txt"))) {
    const std::size_t at = line.find(":pacer restarted: skipped ");
    if (at != std::string::npos)
      longest_skip = std::max(longest_skip, std::strtol(line.c_str() + at + 26, nullptr, 10));
  }
  EXPECT_GE(longest_skip, 2'000'000) << "the stop was skipped, not made up";
  const std::vector<long> stamps = flips_lines();
  ASSERT_GE(stamps.size(), before + 3) << ReadFile("Log.txt");
  long longest = 0;
  for (std::size_t i = 1; i < stamps.size(); ++i) {
    EXPECT_GE(stamps[i] - stamps[i - 1], kFloorMs) << "flips rushed between lines " << i - 1 << " and " << i;
    longest = std::max(longest, stamps[i] - stamps[i - 1]);
  }
  EXPECT_GE(longest, 2500) << "the stop does not show";
}

// Started at the same moment, one copy takes the lock and the other ends
// at once, whether the lock is in the runtime folder or in a private folder
// both race to make.
TEST_F(TerminationTest, OfTwoCopiesStartedTogetherExactlyOneKeepsRunning) {
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    const fs::path temp = scratch_.path() / ("tmp" + std::to_string(round));
    fs::create_directory(temp);
    std::vector<std::string> env = Environment({"TMPDIR=" + temp.string()});
    if (round % 2 == 1) env.erase(env.begin());  // no XDG_RUNTIME_DIR
    fs::remove(scratch_.path() / "pellatine.lock");

    PosixChild first({PELLATINE_GAME_PATH}, env);
    PosixChild second({PELLATINE_GAME_PATH}, env);
    std::optional<int> first_end, second_end;
    const auto until = std::chrono::steady_clock::now() + 15s;
    while (!first_end && !second_end && std::chrono::steady_clock::now() < until) {
      first_end = first.WaitFor(10ms);
      second_end = second.WaitFor(0ms);
    }
    ASSERT_TRUE(first_end || second_end) << "neither copy was refused\n" << ReadFile("stderr.txt");
    EXPECT_EQ(first_end ? *first_end : *second_end, 0) << "the refused copy did not end with 0";
    EXPECT_FALSE((first_end ? second : first).WaitFor(1000ms)) << "both copies ended";
    first.Signal(SIGTERM);
    second.Signal(SIGTERM);
    EXPECT_EQ(first.WaitFor(3000ms), 0);
    EXPECT_EQ(second.WaitFor(3000ms), 0);
  }
  EXPECT_NE(ReadFile("stderr.txt").find("already running"), std::string::npos);
}

TEST_F(TerminationTest, LosingTheDisplayEndsTheGamePromptlyWithALogLineEveryTime) {
  if (!fs::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "needs Xvfb (apt-get install xvfb)";
  for (int trial = 0; trial < 10; ++trial) {
    SCOPED_TRACE(trial);
    fs::remove("Log.txt");
    VirtualDisplay display;
    ASSERT_TRUE(display.running()) << ReadFile("xvfb.txt");
    // Both ways of presenting, the X server ended politely or killed.
    PosixChild game({PELLATINE_GAME_PATH},
                    {"XDG_RUNTIME_DIR=" + scratch_.path().string(), "SDL_AUDIODRIVER=dummy", "PATH=/usr/bin:/bin",
                     "DISPLAY=" + display.name(), trial % 2 ? "PELLATINE_PRESENT=vsync" : "PELLATINE_PRESENT=surface"});
    ASSERT_TRUE(LogShows("video driver: x11", 10000ms)) << ReadFile("Log.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(100 * (trial % 5)));
    display.Kill(trial % 4 < 2 ? SIGKILL : SIGTERM);
    const auto end = game.WaitFor(5000ms);
    ASSERT_TRUE(end) << "the game hung after its display went";
    EXPECT_EQ(*end, 1);
    EXPECT_NE(ReadFile("Log.txt").find("the display connection was lost"), std::string::npos) << ReadFile("Log.txt");
  }
}

// Another program destroying the game's window (the display stays) ends
// the game as closing it does, with a line saying why, in both ways of
// presenting.
TEST_F(TerminationTest, AWindowDestroyedByAnotherProgramEndsTheGameWithALogLine) {
  if (!fs::exists("/usr/bin/Xvfb") || !fs::exists("/usr/bin/xdotool"))
    GTEST_SKIP() << "needs Xvfb and xdotool (apt-get install xvfb xdotool)";
  VirtualDisplay display;
  ASSERT_TRUE(display.running()) << ReadFile("xvfb.txt");
  for (const char* present : {"PELLATINE_PRESENT=surface", "PELLATINE_PRESENT=vsync"}) {
    SCOPED_TRACE(present);
    fs::remove("Log.txt");
    fs::remove("stderr.txt");
    PosixChild game({PELLATINE_GAME_PATH}, {"XDG_RUNTIME_DIR=" + scratch_.path().string(), "SDL_AUDIODRIVER=dummy",
                                            "PATH=/usr/bin:/bin", "DISPLAY=" + display.name(), present});
    ASSERT_TRUE(LogShows("First frame shown", 10000ms)) << ReadFile("Log.txt");
    // The display is the test's own: the game's is the only window there.
    PosixChild destroy({"/usr/bin/xdotool", "search", "--sync", "--name", "Pellatine", "windowclose"},
                       {"DISPLAY=" + display.name()}, "xdotool.txt");
    EXPECT_EQ(destroy.WaitFor(10000ms), 0) << ReadFile("xdotool.txt");
    const auto end = game.WaitFor(5000ms);
    ASSERT_TRUE(end) << "the game went on without its window";
    // A sanitizer's report or Xlib's own error message would be here.
    EXPECT_EQ(*end, 0) << ReadFile("stderr.txt");
    const std::string log = ReadFile("Log.txt");
    EXPECT_NE(log.find("the game's window was destroyed by another program"), std::string::npos) << log;
    EXPECT_NE(log.find("Pellatine shut down"), std::string::npos) << log;
  }
}

}  // namespace
