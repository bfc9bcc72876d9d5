// BMP headers, read field by field from the file's bytes and checked against
// the file's real length and our caps before any decoder sees them.
#include "platform/drawing/bmp_header.h"

namespace {

// Fills a BmpHeader from raw bytes, in an order where each check makes the next reads or sums
// valid: file length, then header size, picture size, pixel format and last the extent of the
// pixel rows. The first failed check ends the work with its problem code.
constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::uint32_t kOs2InfoBytes = 12;
constexpr std::uint32_t kWindowsInfoBytes = 40;

// Assembles little-endian bytes without a bounds check of its own, so callers must know that both
// bytes exist.
std::uint32_t Read16(std::span<const std::uint8_t> file, std::size_t at) {
  return static_cast<std::uint32_t>(file[at] | (file[at + 1] << 8));
}

std::uint32_t Read32(std::span<const std::uint8_t> file, std::size_t at) {
  return Read16(file, at) | (Read16(file, at + 2) << 16);
}

bool KnownLayout(int bits, BmpCompression compression) {
  switch (compression) {
    case BmpCompression::kNone:
      return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case BmpCompression::kRle8:
      return bits == 8;
    case BmpCompression::kRle4:
      return bits == 4;
    case BmpCompression::kBitFields:
      return bits == 16 || bits == 32;
  }
  return false;
}

}  // namespace

AssetProblem ReadBmpHeader(std::span<const std::uint8_t> file, BmpHeader& header) {
  // Fields are filled in as the checks proceed, so after a failure the header may be partly set.
  header = {};
  if (file.size() < kFileHeaderBytes + kOs2InfoBytes || file[0] != 'B' || file[1] != 'M') return AssetProblem::kCorrupt;
  header.pixel_offset = Read32(file, 10);
  header.info_size = Read32(file, 14);
  if (header.info_size != kOs2InfoBytes && header.info_size < kWindowsInfoBytes) return AssetProblem::kCorrupt;
  // The subtraction cannot wrap, as the file has at least 26 bytes here. Passing also means a
  // Windows header has its full 40 bytes, which covers the field reads below.
  if (header.info_size > file.size() - kFileHeaderBytes) return AssetProblem::kCorrupt;

  // Widths and heights are worked out in 64 bits: a height of -2147483648
  // has no 32-bit magnitude.
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::uint32_t compression = 0;
  if (header.info_size == kOs2InfoBytes) {
    width = Read16(file, 18);
    height = Read16(file, 20);
    header.bits_per_pixel = static_cast<int>(Read16(file, 24));
  } else {
    // Windows sizes are signed: a negative height marks rows stored top first, and a negative
    // width is refused below.
    width = static_cast<std::int32_t>(Read32(file, 18));
    height = static_cast<std::int32_t>(Read32(file, 22));
    header.bits_per_pixel = static_cast<int>(Read16(file, 28));
    compression = Read32(file, 30);
    // More palette entries than the pixel size can address.
    if (header.bits_per_pixel <= 8 && Read32(file, 46) > (1u << header.bits_per_pixel)) return AssetProblem::kCorrupt;
  }
  if (width <= 0 || height == 0) return AssetProblem::kCorrupt;
  header.top_down = height < 0;
  if (height < 0) height = -height;
  if (width > kMaxImagePixels || height > kMaxImagePixels || width * height > kMaxImagePixels) {
    return AssetProblem::kTooLarge;
  }
  header.width = static_cast<int>(width);
  header.height = static_cast<int>(height);

  // Tested before the cast, so the enum only ever holds one of its named values.
  if (compression > static_cast<std::uint32_t>(BmpCompression::kBitFields)) return AssetProblem::kCorrupt;
  header.compression = static_cast<BmpCompression>(compression);
  if (!KnownLayout(header.bits_per_pixel, header.compression)) return AssetProblem::kCorrupt;

  // Pixels start after the headers and, uncompressed, all of them are there.
  if (header.pixel_offset < kFileHeaderBytes + header.info_size || header.pixel_offset > file.size()) {
    return AssetProblem::kCorrupt;
  }
  // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
  // words, so 16 bytes.
  header.row_bytes = (width * header.bits_per_pixel + 31) / 32 * 4;
  const bool compressed = header.compression == BmpCompression::kRle8 || header.compression == BmpCompression::kRle4;
  // Run-length data has no fixed row size, so its extent cannot be checked this way.
  if (!compressed && header.row_bytes * height > static_cast<std::int64_t>(file.size() - header.pixel_offset)) {
    return AssetProblem::kCorrupt;
  }
  return AssetProblem::kNone;
}

// A 24-bit file with the 12-byte OS/2 header fails this test, so decoding sends it through SDL.
bool IsPlain24BitBmp(const BmpHeader& header) {
  return header.bits_per_pixel == 24 && header.compression == BmpCompression::kNone &&
         header.info_size >= kWindowsInfoBytes;
}
