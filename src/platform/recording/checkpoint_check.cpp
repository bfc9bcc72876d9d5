// Comparing checkpoints in tick order, one at a time.
#include "platform/recording/checkpoint_check.h"

#include "platform/drawing/screen_checksum.h"

// Walks the recorded checkpoints alongside the replay's ticks and puts the first difference into
// words.
std::string CheckpointMismatch::Describe() const {
  return "checkpoint at tick " + std::to_string(tick) + ": " + field + " recorded " + Hex32(recorded) + ", replayed " +
         Hex32(replayed);
}

std::optional<CheckpointMismatch> CheckpointCheck::AfterTick(std::uint64_t tick, std::uint32_t state,
                                                             const PixelBuffer& screen) {
  while (next_ < checkpoints_.size() && checkpoints_[next_].tick < tick) ++next_;
  if (next_ >= checkpoints_.size() || checkpoints_[next_].tick != tick) return std::nullopt;
  // Stepped past before comparing, so a checkpoint is used up even when it fails; only a full
  // match reaches the count below.
  const Checkpoint& recorded = checkpoints_[next_++];
  // State goes first: the screen is summed up only once the states agree.
  if (recorded.state != state) return CheckpointMismatch{tick, "state", recorded.state, state};
  const std::uint32_t screen_sum = ScreenChecksum(screen);
  if (recorded.screen != screen_sum) return CheckpointMismatch{tick, "screen", recorded.screen, screen_sum};
  ++matched_;
  return std::nullopt;
}
