// For long campaigns against the Ogg Vorbis library itself: the bytes
// decoded in this process by libvorbisfile, to the end or the first error.
// The game decodes out of harm's way, so a crash here is a library bug the
// game survives; its input belongs in the sound fuzzer's corpus.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

struct Bytes {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
};

std::size_t Read(void* out, std::size_t item, std::size_t count, void* source) {
  auto& bytes = *static_cast<Bytes*>(source);
  if (item == 0) return 0;
  const std::size_t items = std::min(count, (bytes.size - bytes.at) / item);
  std::memcpy(out, bytes.data + bytes.at, items * item);
  bytes.at += items * item;
  return items;
}

int Seek(void* source, ogg_int64_t offset, int whence) {
  auto& bytes = *static_cast<Bytes*>(source);
  const ogg_int64_t base = whence == SEEK_SET   ? 0
                           : whence == SEEK_CUR ? static_cast<ogg_int64_t>(bytes.at)
                                                : static_cast<ogg_int64_t>(bytes.size);
  if (offset < -base || offset > static_cast<ogg_int64_t>(bytes.size) - base) return -1;
  bytes.at = static_cast<std::size_t>(base + offset);
  return 0;
}

long Tell(void* source) { return static_cast<long>(static_cast<Bytes*>(source)->at); }

// Enough output for the longest sound the game accepts, so a file that
// claims to go on for ever cannot stall the campaign.
constexpr long kMaxOutputBytes = 10L * 60 * 192000 * 2 * 2;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes bytes{data, size};
  OggVorbis_File vf;
  if (ov_open_callbacks(&bytes, &vf, nullptr, 0, {Read, Seek, nullptr, Tell}) != 0) return 0;
  ov_info(&vf, -1);
  ov_pcm_total(&vf, -1);
  char buffer[4096];
  long total = 0;
  int section = 0;
  for (;;) {
    const long got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section);
    if (got == OV_HOLE) continue;
    if (got <= 0) break;
    total += got;
    if (total > kMaxOutputBytes) break;
  }
  ov_clear(&vf);
  return 0;
}
