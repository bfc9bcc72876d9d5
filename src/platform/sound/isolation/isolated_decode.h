// Decoding a sound where a fault in the system's decoding libraries cannot
// reach the game. On POSIX systems each decode runs in a child process of
// its own, with its memory and its time bounded; a crash, a hang or a
// runaway allocation there costs that one sound, never the game.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/sound/sound_decoder.h"

struct IsolationLimits {
  // Wall-clock time the decode may take before it is stopped.
  int max_milliseconds = 10'000;
  // Decodes nobody is waiting for yet give way to the game's own work.
  bool in_background = false;
};

// Decodes `file` into `pcm` in the device's format, like DecodeOggToDevice,
// but isolated. A true `cancel` (checked a few times a second) stops the
// decode early, as kTimedOut. Never throws.
DecodeStatus DecodeIsolated(std::span<const std::uint8_t> file, const DeviceFormat& format,
                            const IsolationLimits& limits, const std::atomic<bool>& cancel,
                            std::vector<std::uint8_t>& pcm, DecodeFunction decode = DecodeOggToDevice);
