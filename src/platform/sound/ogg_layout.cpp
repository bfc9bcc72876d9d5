// Walks the Ogg pages of a file held in memory, checking only what is cheap
// and certain: the capture pattern, the version, that every page lies whole
// inside the file, that one stream carries every page, and the Vorbis
// identification header. Checksums and audio are left to the decoder.
#include "platform/sound/ogg_layout.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kPageHeaderBytes = 27;
constexpr std::uint8_t kFirstPageOfStream = 0x02;
constexpr std::size_t kIdentificationBytes = 30;

std::uint32_t Little32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::int64_t Little64(const std::uint8_t* p) {
  return static_cast<std::int64_t>(std::uint64_t(Little32(p)) | std::uint64_t(Little32(p + 4)) << 32);
}

// The identification header is the first packet of the first page, whole.
// `long_block` is the larger of the two block sizes it declares.
bool ReadIdentification(const std::uint8_t* body, std::size_t first_packet_bytes, OggLayout& layout,
                        std::int64_t& long_block) {
  if (first_packet_bytes < kIdentificationBytes) return false;
  if (body[0] != 1 || std::memcmp(body + 1, "vorbis", 6) != 0) return false;
  if (Little32(body + 7) != 0) return false;  // Vorbis version
  layout.channels = body[11];
  layout.rate = static_cast<long>(Little32(body + 12));
  long_block = std::int64_t{1} << (body[28] >> 4);
  return layout.channels > 0 && layout.rate > 0 && (body[29] & 1) != 0;  // framing bit
}

// The packets that end on a page: each ends with a lacing value under 255.
std::int64_t PacketsEnding(const std::uint8_t* lacing, std::size_t segments) {
  std::int64_t packets = 0;
  for (std::size_t i = 0; i < segments; ++i) packets += lacing[i] < 255 ? 1 : 0;
  return packets;
}

}  // namespace

bool ReadOggLayout(std::span<const std::uint8_t> bytes, OggLayout& layout) {
  layout = {};
  std::size_t at = 0;
  std::uint32_t serial = 0;
  bool first = true;
  std::int64_t long_block = 0;
  // Where the samples start at the earliest (-1 until the first audio page),
  // and the last granule position.
  std::int64_t start = -1;
  std::int64_t end = 0;
  while (at < bytes.size()) {
    if (bytes.size() - at < kPageHeaderBytes) return false;
    const std::uint8_t* page = bytes.data() + at;
    if (std::memcmp(page, "OggS", 4) != 0 || page[4] != 0 || (page[5] & ~0x07) != 0) return false;
    const std::size_t segments = page[26];
    if (bytes.size() - at - kPageHeaderBytes < segments) return false;
    const std::uint8_t* lacing = page + kPageHeaderBytes;
    std::size_t body_bytes = 0;
    for (std::size_t i = 0; i < segments; ++i) body_bytes += lacing[i];
    const std::size_t header_bytes = kPageHeaderBytes + segments;
    if (bytes.size() - at - header_bytes < body_bytes) return false;

    const bool starts_stream = (page[5] & kFirstPageOfStream) != 0;
    if (first) {
      // The identification packet must end within the first page.
      std::size_t packet = 0;
      std::size_t i = 0;
      while (i < segments && lacing[i] == 255) packet += lacing[i++];
      if (!starts_stream || i == segments) return false;
      packet += lacing[i];
      serial = Little32(page + 14);
      if (!ReadIdentification(page + header_bytes, packet, layout, long_block)) return false;
      first = false;
    } else if (starts_stream || Little32(page + 14) != serial) {
      return false;  // a second logical stream
    }
    // Header pages say 0 and a page where no packet ends -1; the first page
    // past those is the first with samples. A packet gives at most half a
    // long block of them.
    const std::int64_t granule = Little64(page + 6);
    if (granule > 0) {
      if (start < 0) start = std::max<std::int64_t>(0, granule - PacketsEnding(lacing, segments) * (long_block / 2));
      end = std::max(end, granule);
    }
    at += header_bytes + body_bytes;
  }
  layout.declared_frames = start < 0 ? 0 : end - start;
  return !first;
}
