// The window's small exact pieces: the 60 Hz schedule, when keys are read
// before a flip, and which displays get the vsynced renderer.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/window/frame_pacer.h"
#include "platform/window/window_presenter.h"

namespace {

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

}  // namespace
