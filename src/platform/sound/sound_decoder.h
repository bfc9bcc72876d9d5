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
  kCorrupt,      // not decodable
  kTooLong,      // longer than the cap
  kOutOfMemory,  // the samples would not fit in the memory allowed
  kCrashed,      // the decoder died (isolated decoding only)
  kTimedOut,     // the decoder took too long (isolated decoding only)
  kNoDecoder,    // no process could be started to decode (isolated only)
  kEmpty,        // a sound stream, but not one sample in it
};

// The last status a decoding child may send back; anything past it is not
// believed.
inline constexpr DecodeStatus kLastDecodeStatus = DecodeStatus::kEmpty;

// A sound longer than this is refused, before and while decoding.
constexpr int kMaxSoundSeconds = 10 * 60;

// The most bytes a sound of at most kMaxSoundSeconds takes in `format`.
std::size_t MaxDecodedBytes(const DeviceFormat& format);

// Where the samples go as they are converted, a block at a time.
class PcmSink {
 public:
  virtual ~PcmSink() = default;
  // The file's declared length, in device bytes (at most the cap): room to
  // make ready. Only a hint; the file may hold more or less.
  virtual void Expect(std::size_t bytes) = 0;
  // False stops the decode (the samples have nowhere to go).
  virtual bool Append(std::span<const std::uint8_t> samples) = 0;
};

// Decodes `file` whole into `sink`. On any status but kOk the sink may
// hold part of the samples. Never throws.
DecodeStatus DecodeOggToDevice(std::span<const std::uint8_t> file, const DeviceFormat& format, PcmSink& sink);

// A decoding into a sink: DecodeOggToDevice, or in tests a stand-in that
// crashes, hangs or allocates without end.
using DecodeFunction = DecodeStatus (*)(std::span<const std::uint8_t> file, const DeviceFormat& format, PcmSink& sink);

// Runs `decode` into `pcm` (replacing what it held; empty unless kOk).
DecodeStatus DecodeToVector(DecodeFunction decode, std::span<const std::uint8_t> file, const DeviceFormat& format,
                            std::vector<std::uint8_t>& pcm);

// DecodeOggToDevice into `pcm`.
DecodeStatus DecodeOggToDevice(std::span<const std::uint8_t> file, const DeviceFormat& format,
                               std::vector<std::uint8_t>& pcm);

// "corrupt", "empty", "longer than 10 minutes", ... for log lines.
const char* DescribeDecodeStatus(DecodeStatus status);
