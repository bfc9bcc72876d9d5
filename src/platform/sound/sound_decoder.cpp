// Ogg Vorbis to the device's format: libvorbisfile reads the file from
// memory as 16-bit samples at the file's rate and channels, and an
// SDL_AudioStream converts them, block by block, to what the device plays.
#include "platform/sound/sound_decoder.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Turns one in-memory Ogg Vorbis file into device-format samples, pushed block by block into a
// sink. Decode drives the work: libvorbisfile pulls bytes through the Memory callbacks, which
// share one read position, and each block it yields goes into an SDL stream that Drain empties
// into the sink. The wrapper structs release the library objects on every return or exception. The
// entry points outside the namespace turn a failed allocation into a status, and one of them
// gathers the samples in a vector.
struct MemoryFile {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
};

// Copies whole items only: with 10 bytes left, size 4 and count 5, it copies 2 items (8 bytes) and
// returns 2. At the end it returns 0, which libvorbisfile takes as end of file.
std::size_t ReadMemory(void* into, std::size_t size, std::size_t count, void* source) {
  MemoryFile& file = *static_cast<MemoryFile*>(source);
  if (size == 0) return 0;
  const std::size_t items = std::min(count, (file.bytes.size() - file.at) / size);
  std::memcpy(into, file.bytes.data() + file.at, items * size);
  file.at += items * size;
  return items;
}

// Seeking to the very end is allowed, since libvorbisfile does so to find the length. A target
// outside the file leaves the position alone, so `at` never passes the size and the subtraction in
// ReadMemory cannot wrap.
int SeekMemory(void* source, ogg_int64_t offset, int whence) {
  MemoryFile& file = *static_cast<MemoryFile*>(source);
  const auto size = static_cast<ogg_int64_t>(file.bytes.size());
  ogg_int64_t target = offset;
  if (whence == SEEK_CUR) target += static_cast<ogg_int64_t>(file.at);
  if (whence == SEEK_END) target += size;
  if (target < 0 || target > size) return -1;
  file.at = static_cast<std::size_t>(target);
  return 0;
}

long TellMemory(void* source) { return static_cast<long>(static_cast<MemoryFile*>(source)->at); }

// `open` is set only after a successful open, because libvorbisfile cleans up after a failed one
// itself.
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

// One sample for each channel: 16-bit stereo gives 16 / 8 * 2 = 4 bytes. A negative channel count
// gives 0.
std::size_t FrameBytes(const DeviceFormat& format) {
  return SDL_AUDIO_BITSIZE(format.format) / 8u * static_cast<std::size_t>(std::max(format.channels, 0));
}

// Hands whatever the stream has converted to the sink: kTooLong once the
// samples pass `max_bytes`, kCorrupt if the sink takes no more.
DecodeStatus Drain(SDL_AudioStream* stream, PcmSink& sink, std::size_t& total, std::size_t max_bytes) {
  std::uint8_t block[32768];
  for (;;) {
    const int got = SDL_AudioStreamGet(stream, block, sizeof block);
    if (got <= 0) return DecodeStatus::kOk;
    total += static_cast<std::size_t>(got);
    // Checked before the block is appended, so the sink never receives more than `max_bytes`.
    // `total` carries over from one call to the next.
    if (total > max_bytes) return DecodeStatus::kTooLong;
    if (!sink.Append({block, static_cast<std::size_t>(got)})) return DecodeStatus::kCorrupt;
  }
}

// Collects the samples in a vector, room made for the declared length up
// front to spare copies as they grow.
class VectorSink final : public PcmSink {
 public:
  explicit VectorSink(std::vector<std::uint8_t>& pcm) : pcm_(pcm) {}
  // A reserve that fails throws, and the entry points report it as kOutOfMemory.
  void Expect(std::size_t bytes) override { pcm_.reserve(bytes); }
  bool Append(std::span<const std::uint8_t> samples) override {
    pcm_.insert(pcm_.end(), samples.begin(), samples.end());
    return true;
  }

 private:
  std::vector<std::uint8_t>& pcm_;
};

DecodeStatus Decode(std::span<const std::uint8_t> bytes, const DeviceFormat& format, PcmSink& sink) {
  MemoryFile memory{bytes};
  // No close callback: the bytes belong to the caller.
  const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
  VorbisFile vorbis;
  if (ov_open_callbacks(&memory, &vorbis.file, nullptr, 0, callbacks) != 0) return DecodeStatus::kCorrupt;
  vorbis.open = true;
  const vorbis_info* info = ov_info(&vorbis.file, -1);
  if (info == nullptr || info->channels <= 0 || info->rate <= 0) return DecodeStatus::kCorrupt;
  const int channels = info->channels;
  const long rate = info->rate;
  if (rate > 1'000'000) return DecodeStatus::kCorrupt;

  AudioStream converter;
  // The channel count is capped before the cast, as 256 would wrap to 0 in a Uint8.
  converter.stream =
      SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(std::min(channels, 255)), static_cast<int>(rate),
                         format.format, static_cast<Uint8>(format.channels), format.rate);
  if (converter.stream == nullptr) return DecodeStatus::kCorrupt;  // a layout SDL cannot convert

  const std::size_t max_bytes = MaxDecodedBytes(format);
  const std::int64_t max_frames = std::int64_t{kMaxSoundSeconds} * rate;
  const ogg_int64_t declared = ov_pcm_total(&vorbis.file, -1);
  // An unknown length comes back negative and gives no hint. For 1000 frames at 22050 Hz going to
  // 44100 Hz, 16-bit stereo, the hint is (2000 + 1) * 4 = 8004 bytes; the 1 covers the division
  // rounding down.
  if (declared > 0 && declared <= max_frames)
    sink.Expect(std::min(max_bytes, static_cast<std::size_t>(declared * format.rate / rate + 1) * FrameBytes(format)));

  char block[16384];
  std::int64_t frames = 0;
  std::size_t total = 0;  // device bytes handed to the sink
  const bool big_endian = SDL_BYTEORDER == SDL_BIG_ENDIAN;
  for (;;) {
    int section = 0;
    const long got = ov_read(&vorbis.file, block, sizeof block, big_endian ? 1 : 0, 2, 1, &section);
    if (got == 0) break;
    if (got == OV_HOLE) continue;  // a gap in the data: play on after it
    if (got < 0) return DecodeStatus::kCorrupt;
    const vorbis_info* now = ov_info(&vorbis.file, section);
    // A chained file may change layout between sections, but the converter was built for the first
    // one's.
    if (now == nullptr || now->channels != channels || now->rate != rate) return DecodeStatus::kCorrupt;
    // `got` is in bytes: 16384 bytes of 16-bit stereo are 4096 frames.
    frames += got / (2 * channels);
    if (frames > max_frames) return DecodeStatus::kTooLong;
    if (SDL_AudioStreamPut(converter.stream, block, static_cast<int>(got)) != 0) return DecodeStatus::kCorrupt;
    if (const DecodeStatus drained = Drain(converter.stream, sink, total, max_bytes); drained != DecodeStatus::kOk)
      return drained;
  }
  // The converter may hold back its last samples while resampling; without the flush and the
  // second drain the sound's tail would be lost.
  if (SDL_AudioStreamFlush(converter.stream) != 0) return DecodeStatus::kCorrupt;
  if (const DecodeStatus drained = Drain(converter.stream, sink, total, max_bytes); drained != DecodeStatus::kOk)
    return drained;
  return total == 0 ? DecodeStatus::kEmpty : DecodeStatus::kOk;
}

}  // namespace

// For 44100 Hz 16-bit stereo: (600 * 44100 + 4096) * 4 = 105,856,384 bytes.
std::size_t MaxDecodedBytes(const DeviceFormat& format) {
  // A little over the cap, for the resampler's rounding.
  return (std::size_t{kMaxSoundSeconds} * static_cast<std::size_t>(std::max(format.rate, 0)) + 4096) *
         FrameBytes(format);
}

DecodeStatus DecodeOggToDevice(std::span<const std::uint8_t> file, const DeviceFormat& format, PcmSink& sink) {
  try {
    return Decode(file, format, sink);
  } catch (const std::bad_alloc&) {
    return DecodeStatus::kOutOfMemory;
  }
}

DecodeStatus DecodeToVector(DecodeFunction decode, std::span<const std::uint8_t> file, const DeviceFormat& format,
                            std::vector<std::uint8_t>& pcm) {
  pcm.clear();
  // Stays in force if `decode` throws before returning a status.
  DecodeStatus status = DecodeStatus::kOutOfMemory;
  try {
    VectorSink sink(pcm);
    status = decode(file, format, sink);
  } catch (const std::bad_alloc&) {
  }
  if (status != DecodeStatus::kOk) pcm.clear();
  return status;
}

DecodeStatus DecodeOggToDevice(std::span<const std::uint8_t> file, const DeviceFormat& format,
                               std::vector<std::uint8_t>& pcm) {
  // The pointer's type selects the PcmSink overload; this function's own signature does not match
  // it.
  const DecodeFunction decode = DecodeOggToDevice;
  return DecodeToVector(decode, file, format, pcm);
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
    case DecodeStatus::kEmpty:
      return "empty: no samples";
  }
  // Reached only by a value that matches no enumerator, such as one cast from an integer.
  return "unknown";
}
