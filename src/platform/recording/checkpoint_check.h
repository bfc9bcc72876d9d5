// Checking a replay against a recording's checkpoints: after each tick, the
// game state's checksum and the back screen's are compared with the ones
// recorded for that tick, and the first difference is named.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/drawing/pixel_buffer.h"
#include "platform/recording/recording.h"

struct CheckpointMismatch {
  std::uint64_t tick = 0;
  std::string field;  // "state" or "screen"
  std::uint32_t recorded = 0;
  std::uint32_t replayed = 0;

  // "checkpoint at tick 90: state recorded 1a2b3c4d, replayed 5e6f7a8b"
  std::string Describe() const;
};

class CheckpointCheck {
 public:
  explicit CheckpointCheck(std::vector<Checkpoint> checkpoints) : checkpoints_(std::move(checkpoints)) {}

  // After tick `tick` (1, 2, ...): the difference, if that tick has a
  // checkpoint and it does not match. The screen is only read on a
  // checkpoint's tick.
  std::optional<CheckpointMismatch> AfterTick(std::uint64_t tick, std::uint32_t state, const PixelBuffer& screen);

  std::size_t matched() const { return matched_; }
  std::size_t total() const { return checkpoints_.size(); }

 private:
  std::vector<Checkpoint> checkpoints_;
  std::size_t next_ = 0;
  std::size_t matched_ = 0;
};
