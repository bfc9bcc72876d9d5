// Decoding one Ogg Vorbis file held in memory into samples in the audio
// device's own format, ready to mix. This is the code that runs inside the
// system's decoding libraries; the game calls it only through
// DecodeIsolated (isolated_decode.h), which keeps a crash or a hang in those
// libraries away from the game.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// What the mixer plays: SDL's audio format code, frames per second, channels.
struct DeviceFormat {
  std::uint16_t format = 0;
  int rate = 0;
  int channels = 0;
};

enum class DecodeStatus : std::uint32_t {
  kOk,
  kCorrupt,      // not decodable, or decodes to nothing
  kTooLong,      // longer than the cap
  kOutOfMemory,  // the samples would not fit in the memory allowed
  kCrashed,      // the decoder died (isolated decoding only)
  kTimedOut,     // the decoder took too long (isolated decoding only)
  kNoDecoder,    // no process could be started to decode (isolated only)
};

// A sound longer than this is refused, before and while decoding.
constexpr int kMaxSoundSeconds = 10 * 60;

// The most bytes a sound of at most kMaxSoundSeconds takes in `format`.
std::size_t MaxDecodedBytes(const DeviceFormat& format);

// Decodes `file` whole into `pcm` (replacing what it held). Never throws.
DecodeStatus DecodeOggToDevice(std::span<const std::uint8_t> file, const DeviceFormat& format,
                               std::vector<std::uint8_t>& pcm);

// "corrupt", "longer than 10 minutes", ... for log lines.
const char* DescribeDecodeStatus(DecodeStatus status);
