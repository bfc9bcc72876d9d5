// What a decoding child sends back to the game, on every home: first the
// expected size, then the samples a block at a time, then the end with the
// decode's status. The game checks every header against these bounds.
#pragma once

#include <cstdint>

#include "platform/sound/sound_decoder.h"

enum class Part : std::uint32_t { kExpect, kSamples, kEnd };

// Heads every message; kSamples is followed by `bytes` of samples, kExpect
// and kEnd carry their size (expected, total) in `bytes`.
struct PartHeader {
  Part part;
  DecodeStatus status;  // kEnd only
  std::uint64_t bytes;
};

// Larger blocks of samples than the decoder hands over are refused.
inline constexpr std::uint64_t kMaxBlockBytes = std::uint64_t{1} << 20;
