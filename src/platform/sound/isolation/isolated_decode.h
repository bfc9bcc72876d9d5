// Decoding a sound where a fault in the system's decoding libraries cannot
// reach the game. On Linux and Windows each decode runs in a child process
// of its own, with its memory and its time bounded; a crash, a hang or a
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

inline const std::atomic<bool> kNeverCancelled{false};

// One sound to decode: its file, the format the mixer wants, the limits, a
// flag that stops the decode early, and the decoding to run (a stand-in
// that crashes or hangs, in tests).
struct DecodeRequest {
  std::span<const std::uint8_t> file{};
  DeviceFormat format{};
  IsolationLimits limits{};
  // Checked a few times a second; true stops the decode as kTimedOut.
  const std::atomic<bool>* cancel = &kNeverCancelled;
  DecodeFunction decode = DecodeOggToDevice;

  bool Cancelled() const { return cancel->load(); }
};

// Decodes the request's file into `pcm` in the device's format, like
// DecodeOggToDevice, but isolated. `pcm` is empty unless kOk. Never throws.
DecodeStatus DecodeIsolated(const DecodeRequest& request, std::vector<std::uint8_t>& pcm);
