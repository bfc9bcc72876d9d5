// Paces flips to a steady 60 Hz clock against absolute deadlines, so no
// drift builds up: a slightly late flip catches up with the next deadline
// instead of shifting all later ones, and after a long stall (the window was
// inactive, the machine was busy) the clock restarts from now rather than
// rushing through the missed frames.
//
// It also says when to read the player's keys: as late before the deadline
// of a tick's first flip as the recent ticks' cost allows, so a key pressed
// shows in the very next frame rather than one tick later.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kRefreshPeriod = std::chrono::microseconds(16667);
  // Lateness beyond this many periods restarts the clock.
  static constexpr int kMaxCatchUpFrames = 4;

  // The time the flip asked for at `now` should be shown. Call once per flip.
  Clock::time_point NextDeadline(Clock::time_point now);

  // The deadline NextDeadline(now) would give, without taking it; none when
  // that flip starts a fresh schedule (first flip, restart, stall).
  std::optional<Clock::time_point> UpcomingDeadline(Clock::time_point now) const;

  // Forget the schedule; the next flip starts a new one from its own time.
  void Restart() { started_ = false; }

  // How far stalls have pushed the schedule on since the last call: the
  // time whose flips were never made (zero when it kept its pace).
  std::chrono::microseconds TakeSkipped();

 private:
  bool started_ = false;
  Clock::time_point deadline_{};
  Clock::duration skipped_{};
};

// Learns how long a tick takes from reading its messages to having its first
// frame ready to show, and from that how long before the frame's deadline the
// messages may be read without the frame missing it.
class KeyReadPlanner {
 public:
  using Clock = FramePacer::Clock;
  // The last two seconds of ticks.
  static constexpr std::size_t kSamples = 60;
  // The margin covers all but the slowest 1 in 20 of them...
  static constexpr std::size_t kPercentile = 95;
  // ...plus the sleep's own waking late (measured here: 0.1 ms at the median, 0.25 ms
  // at p95; a frame that misses its deadline by that much is shown that much late, never skipped).
  static constexpr Clock::duration kSlack = std::chrono::microseconds(400);
  // Before any tick is measured.
  static constexpr Clock::duration kFirstMargin = std::chrono::microseconds(8000);

  void RecordCost(Clock::duration cost);

  // How long before a deadline to read: never more than one period, since
  // the tick's previous flip ends only then.
  Clock::duration Margin() const;

  // When to read the messages of a tick whose first flip is due at
  // `deadline`; no deadline (a fresh schedule) means at once.
  Clock::time_point ReadTime(std::optional<Clock::time_point> deadline, Clock::time_point now) const;

 private:
  std::array<Clock::duration, kSamples> costs_{};
  std::size_t count_ = 0;
  std::size_t next_ = 0;
};
