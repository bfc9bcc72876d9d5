// Ogg Vorbis to the device's format: libvorbisfile reads the file from
// memory as 16-bit samples at the file's rate and channels, and an
// SDL_AudioStream converts them, block by block, to what the device plays.
#include "platform/sound_decoder.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// A read cursor over bytes the caller owns. ReadMemory and SeekMemory both keep `at` within
// 0..bytes.size(), and the subtraction in ReadMemory relies on that: a larger `at` would wrap to a
// huge count.
struct MemoryFile {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
};

std::size_t ReadMemory(void* into, std::size_t size, std::size_t count, void* source) {
  MemoryFile& file = *static_cast<MemoryFile*>(source);
  if (size == 0) return 0;
  // Only whole items are handed out, as fread does: with 10 bytes left and a size of 4, two items
  // are copied and 2 bytes stay unread. At the end this gives 0, which libvorbisfile takes as end
  // of file.
  const std::size_t items = std::min(count, (file.bytes.size() - file.at) / size);
  std::memcpy(into, file.bytes.data() + file.at, items * size);
  file.at += items * size;
  return items;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
  MemoryFile& file = *static_cast<MemoryFile*>(source);
  const auto size = static_cast<ogg_int64_t>(file.bytes.size());
  // SEEK_SET matches neither test below and keeps the offset as it is. A target equal to the size
  // is allowed, because libvorbisfile seeks to the end to learn the length.
  ogg_int64_t target = offset;
  if (whence == SEEK_CUR) target += static_cast<ogg_int64_t>(file.at);
  if (whence == SEEK_END) target += size;
  if (target < 0 || target > size) return -1;
  file.at = static_cast<std::size_t>(target);
  return 0;
}

long TellMemory(void* source) { return static_cast<long>(static_cast<MemoryFile*>(source)->at); }

// Clears the decoder on every way out of Decode. `open` turns true only after a successful
// ov_open_callbacks, so a failed open is not cleared here.
struct VorbisFile {
  OggVorbis_File file{};
  bool open = false;
  ~VorbisFile() {
    if (open) ov_clear(&file);
  }
};

struct AudioStream {
  SDL_AudioStream* stream = nullptr;
  ~AudioStream() {
    if (stream) SDL_FreeAudioStream(stream);
  }
};

// Bytes in one sample for every channel: 16-bit stereo gives 16 / 8 * 2 = 4. A negative channel
// count is taken as 0.
std::size_t FrameBytes(const DeviceFormat& format) {
  return SDL_AUDIO_BITSIZE(format.format) / 8u * static_cast<std::size_t>(std::max(format.channels, 0));
}

// Moves whatever the stream has converted to the end of `pcm`.
bool Drain(SDL_AudioStream* stream, std::vector<std::uint8_t>& pcm, std::size_t max_bytes) {
  const int available = SDL_AudioStreamAvailable(stream);
  if (available <= 0) return true;
  const std::size_t at = pcm.size();
  // Checked before growing, so `pcm` never passes max_bytes.
  if (at + static_cast<std::size_t>(available) > max_bytes) return false;
  pcm.resize(at + static_cast<std::size_t>(available));
  const int got = SDL_AudioStreamGet(stream, pcm.data() + at, available);
  // Trims to what was really delivered; a negative result puts the old size back.
  pcm.resize(at + static_cast<std::size_t>(std::max(got, 0)));
  return true;
}

DecodeStatus Decode(std::span<const std::uint8_t> bytes, const DeviceFormat& format, std::vector<std::uint8_t>& pcm) {
  MemoryFile memory{bytes};
  // The close callback is null: the bytes belong to the caller, so ov_clear has nothing to close.
  const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
  VorbisFile vorbis;
  if (ov_open_callbacks(&memory, &vorbis.file, nullptr, 0, callbacks) != 0) return DecodeStatus::kCorrupt;
  vorbis.open = true;
  const vorbis_info* info = ov_info(&vorbis.file, -1);
  if (info == nullptr || info->channels <= 0 || info->rate <= 0) return DecodeStatus::kCorrupt;
  const int channels = info->channels;
  const long rate = info->rate;
  // This bound lets the rate fit an int for SDL, and keeps the frame arithmetic below well inside
  // 64 bits.
  if (rate > 1'000'000) return DecodeStatus::kCorrupt;

  AudioStream converter;
  converter.stream =
      SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(std::min(channels, 255)), static_cast<int>(rate),
                         format.format, static_cast<Uint8>(format.channels), format.rate);
  if (converter.stream == nullptr) return DecodeStatus::kCorrupt;  // a layout SDL cannot convert

  const std::size_t max_bytes = MaxDecodedBytes(format);
  // Counted in frames at the file's own rate, while max_bytes counts converted output: 44100 Hz
  // gives 600 * 44100 = 26,460,000.
  const std::int64_t max_frames = std::int64_t{kMaxSoundSeconds} * rate;
  // Room for the declared length up front spares copies as the samples grow.
  const ogg_int64_t declared = ov_pcm_total(&vorbis.file, -1);
  // The declared length is only a hint. If it is unknown or over the cap nothing is reserved, and
  // the loop's own counts decide.
  if (declared > 0 && declared <= max_frames)
    pcm.reserve(std::min(max_bytes, static_cast<std::size_t>(declared * format.rate / rate + 1) * FrameBytes(format)));

  char block[16384];
  std::int64_t frames = 0;
  const bool big_endian = SDL_BYTEORDER == SDL_BIG_ENDIAN;
  for (;;) {
    int section = 0;
    // Asks for signed 2-byte samples in the machine's byte order, to match AUDIO_S16SYS.
    const long got = ov_read(&vorbis.file, block, sizeof block, big_endian ? 1 : 0, 2, 1, &section);
    if (got == 0) break;
    if (got == OV_HOLE) continue;  // a gap in the data: play on after it
    if (got < 0) return DecodeStatus::kCorrupt;
    const vorbis_info* now = ov_info(&vorbis.file, section);
    // A chained file may change rate or channels from one section to the next, but the converter
    // was set up for the first section's layout.
    if (now == nullptr || now->channels != channels || now->rate != rate) return DecodeStatus::kCorrupt;
    // `got` is in bytes: 4096 bytes of stereo are 4096 / (2 * 2) = 1024 frames.
    frames += got / (2 * channels);
    if (frames > max_frames) return DecodeStatus::kTooLong;
    if (SDL_AudioStreamPut(converter.stream, block, static_cast<int>(got)) != 0) return DecodeStatus::kCorrupt;
    if (!Drain(converter.stream, pcm, max_bytes)) return DecodeStatus::kTooLong;
  }
  // The stream may hold back samples until it sees more input; without this flush and the Drain
  // after it, the end of the sound would be lost.
  if (SDL_AudioStreamFlush(converter.stream) != 0) return DecodeStatus::kCorrupt;
  if (!Drain(converter.stream, pcm, max_bytes)) return DecodeStatus::kTooLong;
  return pcm.empty() ? DecodeStatus::kCorrupt : DecodeStatus::kOk;
}

}  // namespace

// For 48000 Hz 16-bit stereo: (600 * 48000 + 4096) * 4 = 115,216,384 bytes.
std::size_t MaxDecodedBytes(const DeviceFormat& format) {
  // A little over the cap, for the resampler's rounding.
  return (std::size_t{kMaxSoundSeconds} * static_cast<std::size_t>(std::max(format.rate, 0)) + 4096) *
         FrameBytes(format);
}

DecodeStatus DecodeOggToDevice(std::span<const std::uint8_t> file, const DeviceFormat& format,
                               std::vector<std::uint8_t>& pcm) {
  pcm.clear();
  try {
    const DecodeStatus status = Decode(file, format, pcm);
    // Decode can fail with part of the sound already in `pcm`; callers get a whole sound or an
    // empty vector.
    if (status != DecodeStatus::kOk) pcm.clear();
    return status;
  } catch (const std::bad_alloc&) {
    pcm.clear();
    return DecodeStatus::kOutOfMemory;
  }
}

const char* DescribeDecodeStatus(DecodeStatus status) {
  switch (status) {
    case DecodeStatus::kOk:
      return "decoded";
    case DecodeStatus::kCorrupt:
      return "corrupt";
    case DecodeStatus::kTooLong:
      return "longer than 10 minutes";
    case DecodeStatus::kOutOfMemory:
      return "too large to decode in the memory allowed";
    case DecodeStatus::kCrashed:
      return "corrupt: the decoder crashed on it";
    case DecodeStatus::kTimedOut:
      return "corrupt: the decoder did not finish in time";
    case DecodeStatus::kNoDecoder:
      return "not decoded (no decoding process could be started)";
  }
  // Reached only by a value that is none of the enumerators.
  return "unknown";
}
