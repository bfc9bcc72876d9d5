// The 60 Hz schedule behind every flip.
#include "platform/frame_pacer.h"

FramePacer::Clock::time_point FramePacer::NextDeadline(Clock::time_point now) {
  if (!started_) {
    started_ = true;
    deadline_ = now + kRefreshPeriod;
    return deadline_;
  }
  deadline_ += kRefreshPeriod;
  if (now - deadline_ > kRefreshPeriod * kMaxCatchUpFrames) {
    // Stalled: start a fresh schedule instead of racing to catch up.
    skipped_ += now + kRefreshPeriod - deadline_;
    deadline_ = now + kRefreshPeriod;
  }
  return deadline_;
}

std::chrono::microseconds FramePacer::TakeSkipped() {
  const auto skipped = std::chrono::duration_cast<std::chrono::microseconds>(skipped_);
  skipped_ = {};
  return skipped;
}
