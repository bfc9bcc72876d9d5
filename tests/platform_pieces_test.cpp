// The small exact pieces of the platform: file names, random numbers, the
// 60 Hz schedule, key codes and the log.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/files/paths.h"
#include "platform/input/keys.h"
#include "platform/lifetime/termination.h"
#include "platform/log/log.h"
#include "platform/random.h"
#include "platform/window/frame_pacer.h"
#include "platform/window/window_presenter.h"
#include "support/game_fixture.h"

namespace {

TEST(GamePathTest, BackslashesBecomeSeparatorsAndTrailingBlanksGo) {
  struct Case {
    const char* game;
    const char* host;
  } const cases[] = {
      {"Vorlane\\haikei.bmp", "Vorlane/haikei.bmp"},
      {"Vorlane\\kuria se_quorvelin_onepoint01.ogg ", "Vorlane/kuria se_quorvelin_onepoint01.ogg"},
      {"Vorlane\\over se_quorvelin_onepoint31.ogg", "Vorlane/over se_quorvelin_onepoint31.ogg"},
      {"a\\b\\c.bmp   ", "a/b/c.bmp"},
      {"plain.bmp", "plain.bmp"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GamePathToHost(c.game), std::filesystem::path(c.host).make_preferred()) << c.game;
  }
  EXPECT_EQ(AbsoluteGamePath("Vorlane\\x.bmp "), std::filesystem::current_path() / "Vorlane" / "x.bmp");
}

TEST(TerminationRepeatTest, OnlyADifferentRequestOrALateRepeatEndsAtOnce) {
  struct Case {
    int first, later;
    std::int64_t since_first_ms;
    bool at_once;
  } const cases[] = {
      {15, 15, 0, false},                             // SIGTERM to the program, then to its group
      {15, 15, kRepeatGraceMilliseconds - 1, false},  // still the same request
      {15, 15, kRepeatGraceMilliseconds, true},       // the orderly end is taking too long
      {15, 2, 0, true},                               // SIGTERM, then Ctrl+C
      {2, 1, 0, true},                                // Ctrl+C, then the terminal closing
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EndsAtOnce(c.first, c.later, c.since_first_ms), c.at_once)
        << c.first << " then " << c.later << " after " << c.since_first_ms << " ms";
  }
}

TEST(GameRandomTest, FollowsTheMersenneTwister) {
  // The first outputs of MT19937 with its reference seed, scaled to the
  // full range, are the generator's published outputs.
  GameRandom random(5489u);
  const std::uint32_t published[] = {3499211612u, 581869302u, 3890346734u, 3586334585u, 545404204u};
  for (std::uint32_t expected : published) {
    EXPECT_EQ(random.Next(400), GameRandom::ScaleToRange(expected, 400));
  }
}

TEST(GameRandomTest, ScalingTakesTheHighBitsOfTheProduct) {
  struct Case {
    std::uint32_t raw;
    int maximum;
    int expected;
  } const cases[] = {
      {0u, 400, 0},        {0xFFFFFFFFu, 400, 400}, {0x80000000u, 400, 200}, {0x80000000u, 1, 1},
      {0x7FFFFFFFu, 1, 0}, {3499211612u, 400, 326}, {0xFFFFFFFFu, 0, 0},     {12345u, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GameRandom::ScaleToRange(c.raw, c.maximum), c.expected) << c.raw << " for " << c.maximum;
  }
  GameRandom random(1);
  for (int i = 0; i < 10000; ++i) {
    const int value = random.Next(400);
    ASSERT_GE(value, 0);
    ASSERT_LE(value, 400);
  }
}

TEST(FramePacerTest, KeepsToAFixedGridThroughSmallDelays) {
  using namespace std::chrono;
  FramePacer pacer;
  const auto start = FramePacer::Clock::time_point{} + seconds(100);
  const auto period = FramePacer::kRefreshPeriod;
  // A fresh schedule shows its first frame at once.
  EXPECT_EQ(pacer.NextDeadline(start), start);
  // A flip that comes 5 ms late still aims at its own slot, so the next
  // one is not shifted.
  EXPECT_EQ(pacer.NextDeadline(start + milliseconds(5)), start + period);
  // One that misses its slot entirely catches up without moving the grid.
  EXPECT_EQ(pacer.NextDeadline(start + 2 * period + milliseconds(2)), start + 2 * period);
  EXPECT_EQ(pacer.NextDeadline(start + 2 * period + milliseconds(3)), start + 3 * period);
}

TEST(FramePacerTest, RestartsFromNowAfterAStallOrWhenAsked) {
  using namespace std::chrono;
  FramePacer pacer;
  const auto start = FramePacer::Clock::time_point{} + seconds(100);
  const auto period = FramePacer::kRefreshPeriod;
  pacer.NextDeadline(start);
  const auto after_stall = start + seconds(2);
  EXPECT_EQ(pacer.NextDeadline(after_stall), after_stall);
  // The flip due at start + 1 period is made at after_stall instead.
  EXPECT_EQ(pacer.TakeSkipped(), duration_cast<microseconds>(seconds(2) - period));
  EXPECT_EQ(pacer.NextDeadline(after_stall + milliseconds(1)), after_stall + period);
  EXPECT_EQ(pacer.TakeSkipped(), microseconds(0));
  // A restart asked for (the window was inactive) skips nothing: the game was held.
  pacer.Restart();
  EXPECT_EQ(pacer.NextDeadline(after_stall + milliseconds(500)), after_stall + milliseconds(500));
  EXPECT_EQ(pacer.TakeSkipped(), microseconds(0));
}

TEST(FramePacerTest, ForetellsTheNextDeadlineWithoutTakingIt) {
  using namespace std::chrono;
  FramePacer pacer;
  const auto start = FramePacer::Clock::time_point{} + seconds(100);
  const auto period = FramePacer::kRefreshPeriod;
  EXPECT_FALSE(pacer.UpcomingDeadline(start).has_value()) << "no schedule yet";
  pacer.NextDeadline(start);
  // Asked twice, early or late within the catch-up allowance, it names the same slot that
  // the flip then gets.
  EXPECT_EQ(pacer.UpcomingDeadline(start + milliseconds(3)), start + period);
  EXPECT_EQ(pacer.UpcomingDeadline(start + 4 * period), start + period);
  EXPECT_EQ(pacer.NextDeadline(start + milliseconds(1)), start + period);
  // Past a stall, or after a restart, the flip starts a fresh schedule: nothing to wait for.
  EXPECT_FALSE(pacer.UpcomingDeadline(start + seconds(2)).has_value());
  pacer.Restart();
  EXPECT_FALSE(pacer.UpcomingDeadline(start + 2 * period).has_value());
}

TEST(KeyReadPlannerTest, ReadsAHighPercentileOfTheRecentTicksCostBeforeTheDeadline) {
  using namespace std::chrono;
  using Planner = KeyReadPlanner;
  const auto deadline = FramePacer::Clock::time_point{} + seconds(100);
  const auto early = deadline - seconds(1);
  Planner planner;
  EXPECT_EQ(planner.ReadTime(deadline, early), deadline - Planner::kFirstMargin);
  // Ticks costing 1..60 ms: all but the slowest 1 in 20 fit, then the slack; never more
  // than one period before the deadline.
  for (int ms = 1; ms <= 60; ++ms) planner.RecordCost(milliseconds(ms));
  EXPECT_EQ(planner.Margin(), FramePacer::kRefreshPeriod);
  // Cheap ticks with a few slow ones among them: the slow ones set the margin only when
  // they are more than 1 in 20.
  struct Case {
    int slow_ticks;
    KeyReadPlanner::Clock::duration margin;
  } const cases[] = {{0, microseconds(500) + Planner::kSlack},
                     {2, microseconds(500) + Planner::kSlack},
                     {4, microseconds(4000) + Planner::kSlack}};
  for (const auto& c : cases) {
    Planner p;
    for (std::size_t i = 0; i < Planner::kSamples; ++i) {
      p.RecordCost(static_cast<int>(i) < c.slow_ticks ? microseconds(4000) : microseconds(500));
    }
    EXPECT_EQ(p.Margin(), c.margin) << c.slow_ticks << " slow ticks";
    EXPECT_EQ(p.ReadTime(deadline, early), deadline - c.margin);
  }
  // Only the last two seconds count: cheap ticks push the slow ones out.
  for (std::size_t i = 0; i < Planner::kSamples; ++i) planner.RecordCost(microseconds(300));
  EXPECT_EQ(planner.Margin(), microseconds(300) + Planner::kSlack);
  // Already late, or with a fresh schedule: read at once.
  EXPECT_EQ(planner.ReadTime(deadline, deadline - microseconds(100)), deadline - microseconds(100));
  EXPECT_EQ(planner.ReadTime(std::nullopt, early), early);
}

TEST(WindowPresenterTest, VsyncOnlyOnDisplaysAtMultiplesOfSixtyHz) {
  // Virtual displays report 0 Hz; 59.94 Hz displays report 59 or 60.
  struct Case {
    int hz;
    bool vsync;
  } const cases[] = {{0, false},  {30, false}, {50, false}, {59, true},  {60, true},   {61, true},
                     {75, false}, {90, false}, {119, true}, {120, true}, {144, false}, {165, false},
                     {180, true}, {239, true}, {240, true}, {-1, false}};
  for (const auto& c : cases) EXPECT_EQ(IsMultipleOfSixtyHz(c.hz), c.vsync) << c.hz << " Hz";
}

TEST(KeyCodeTest, ScanCodesMapBothWays) {
  struct Case {
    int scan_code;
    SDL_Scancode sdl;
  } const cases[] = {
      {0x39, SDL_SCANCODE_SPACE},  {0xCB, SDL_SCANCODE_LEFT},     {0xCD, SDL_SCANCODE_RIGHT},
      {0x1C, SDL_SCANCODE_RETURN}, {0x9C, SDL_SCANCODE_KP_ENTER}, {0x1E, SDL_SCANCODE_A},
      {0x01, SDL_SCANCODE_ESCAPE}, {0x58, SDL_SCANCODE_F12},      {0xC8, SDL_SCANCODE_UP},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScanCodeFromSdl(c.sdl), c.scan_code);
    EXPECT_EQ(SdlFromScanCode(c.scan_code), c.sdl);
  }
  EXPECT_EQ(SdlFromScanCode(0x00), SDL_SCANCODE_UNKNOWN);
  EXPECT_EQ(SdlFromScanCode(999), SDL_SCANCODE_UNKNOWN);
  EXPECT_EQ(ScanCodeFromSdl(SDL_NUM_SCANCODES), -1);
  // Every code of the letter rows, digits and function keys has a key.
  for (int code = 0x01; code <= 0x53; ++code) EXPECT_NE(SdlFromScanCode(code), SDL_SCANCODE_UNKNOWN) << code;
}

using KeyHeldTest = GameTest;

TEST_F(KeyHeldTest, KeypadEnterCountsAsEnterButNotTheOtherWay) {
  host_->HoldKeys({kKeyKeypadEnter});
  ProcessMessages();
  EXPECT_EQ(KeyHeld(kKeyEnter), 1);
  EXPECT_EQ(KeyHeld(kKeyKeypadEnter), 1);
  host_->HoldKeys({kKeyEnter});
  ProcessMessages();
  EXPECT_EQ(KeyHeld(kKeyEnter), 1);
  EXPECT_EQ(KeyHeld(kKeyKeypadEnter), 0);
  EXPECT_EQ(KeyHeld(-1), 0);
  EXPECT_EQ(KeyHeld(256), 0);
}

TEST(LogTest, StartsAfreshWithStampedCrLfLines) {
  ScratchDirectory scratch;
  std::ofstream("Log.txt") << "an older run\r\n";
  OpenLog();
  LogLine("first");
  LogLine("second");
  CloseLog();
  std::ifstream in("Log.txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string log = text.str();
  EXPECT_EQ(log.find("older"), std::string::npos);
  std::istringstream lines(log);
  std::string line;
  for (const char* expected : {"first", "second"}) {
    ASSERT_TRUE(std::getline(lines, line));
    const auto colon = line.find(':');
    ASSERT_NE(colon, std::string::npos);
    EXPECT_GT(colon, 0u);
    EXPECT_EQ(line.find_first_not_of("0123456789"), colon);
    EXPECT_EQ(line.substr(colon + 1), std::string(expected) + "\r");
  }
}

}  // namespace
