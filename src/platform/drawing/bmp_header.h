// Reading and checking the headers of a Windows BMP file before anything is
// decoded: every size the file declares is bounded here, so no decoder (ours
// or SDL's) is ever asked for more memory or time than a small picture needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/files/asset_file.h"

// The largest picture we decode: far above the 640 x 480 screen, and small
// enough that the background, decoded on every tick, stays within a few
// milliseconds and 16 MiB of pixels whatever the file's compression.
inline constexpr std::int64_t kMaxImagePixels = 2048 * 2048;
// The largest BMP file read: 32-bit pixels of the largest picture, with room
// for headers, a palette and row padding.
inline constexpr std::size_t kMaxImageFileBytes = 4 * kMaxImagePixels + (1 << 20);

enum class BmpCompression : std::uint32_t { kNone = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

struct BmpHeader {
  std::uint32_t info_size = 0;     // 12 (OS/2) or 40 and more (Windows)
  std::uint32_t pixel_offset = 0;  // where the pixel rows start in the file
  int width = 0;                   // at least 1
  int height = 0;                  // at least 1, whatever the row order
  bool top_down = false;           // rows stored top row first
  int bits_per_pixel = 0;          // 1, 4, 8, 16, 24 or 32
  BmpCompression compression = BmpCompression::kNone;
  std::int64_t row_bytes = 0;  // bytes per stored row, padding included (uncompressed files)
};

// Reads the headers of a whole BMP file and checks that they describe a
// picture we can decode within the caps: kTooLarge for a declared size over
// kMaxImagePixels, kCorrupt for anything malformed (bad magic, impossible
// sizes, unknown formats, uncompressed rows that run past the file's end).
AssetProblem ReadBmpHeader(std::span<const std::uint8_t> file, BmpHeader& header);

// True for the common case we draw straight from the file's bytes: 24-bit
// rows with no compression, laid out as plain Windows files lay them out.
bool IsPlain24BitBmp(const BmpHeader& header);
