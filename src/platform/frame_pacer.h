// Paces flips to a steady 60 Hz clock against absolute deadlines, so no
// drift builds up: a slightly late flip catches up with the next deadline
// instead of shifting all later ones, and after a long stall (the window was
// inactive, the machine was busy) the clock restarts from now rather than
// rushing through the missed frames.
#pragma once

#include <chrono>

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kRefreshPeriod = std::chrono::microseconds(16667);
  // Lateness beyond this many periods restarts the clock.
  static constexpr int kMaxCatchUpFrames = 4;

  // The time the flip asked for at `now` should be shown. Call once per flip.
  Clock::time_point NextDeadline(Clock::time_point now);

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
