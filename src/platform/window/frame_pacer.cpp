// The 60 Hz schedule behind every flip, and when a tick reads its keys.
#include "platform/window/frame_pacer.h"

#include <algorithm>

std::optional<FramePacer::Clock::time_point> FramePacer::UpcomingDeadline(Clock::time_point now) const {
  if (!started_) return std::nullopt;
  const auto deadline = deadline_ + kRefreshPeriod;
  // Stalled: a fresh schedule instead of racing to catch up.
  if (now - deadline > kRefreshPeriod * kMaxCatchUpFrames) return std::nullopt;
  return deadline;
}

FramePacer::Clock::time_point FramePacer::NextDeadline(Clock::time_point now) {
  const auto upcoming = UpcomingDeadline(now);
  // Stalled: how far the fresh schedule moves on from the slot it missed is
  // counted as skipped.
  if (started_ && !upcoming) skipped_ += now - (deadline_ + kRefreshPeriod);
  // A fresh schedule shows its first frame at once: there is nothing to keep
  // pace with yet, and the title shows a period sooner.
  deadline_ = upcoming.value_or(now);
  started_ = true;
  return deadline_;
}

std::chrono::microseconds FramePacer::TakeSkipped() {
  const auto skipped = std::chrono::duration_cast<std::chrono::microseconds>(skipped_);
  skipped_ = {};
  return skipped;
}

void KeyReadPlanner::RecordCost(Clock::duration cost) {
  costs_[next_] = std::max(cost, Clock::duration::zero());
  next_ = (next_ + 1) % kSamples;
  count_ = std::min(count_ + 1, kSamples);
}

KeyReadPlanner::Clock::duration KeyReadPlanner::Margin() const {
  if (count_ == 0) return kFirstMargin;
  std::array<Clock::duration, kSamples> sorted = costs_;
  const auto end = sorted.begin() + static_cast<std::ptrdiff_t>(count_);
  const std::size_t rank = (count_ - 1) * kPercentile / 100;
  const auto high = sorted.begin() + static_cast<std::ptrdiff_t>(rank);
  std::nth_element(sorted.begin(), high, end);
  return std::min(*high + kSlack, FramePacer::kRefreshPeriod);
}

KeyReadPlanner::Clock::time_point KeyReadPlanner::ReadTime(std::optional<Clock::time_point> deadline,
                                                           Clock::time_point now) const {
  if (!deadline) return now;
  return std::max(now, *deadline - Margin());
}
