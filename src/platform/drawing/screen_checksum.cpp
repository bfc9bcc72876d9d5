// The CRC-32 of a picture's red, green and blue bytes, whatever the
// machine's byte order.
#include "platform/drawing/screen_checksum.h"

#include <zlib.h>

#include <vector>

std::uint32_t ScreenChecksum(const PixelBuffer& screen) {
  // One row buffer serves the whole picture, three bytes per pixel.
  std::vector<unsigned char> row(static_cast<std::size_t>(screen.width) * 3);
  uLong crc = crc32(0L, Z_NULL, 0);
  for (int y = 0; y < screen.height; ++y) {
    const std::uint32_t* pixel = screen.pixels.data() + static_cast<std::size_t>(y) * screen.width;
    unsigned char* out = row.data();
    for (int x = 0; x < screen.width; ++x, ++pixel, out += 3) {
      // 0xFF102030 gives 0x10, 0x20, 0x30; the top byte never reaches the checksum.
      out[0] = static_cast<unsigned char>(*pixel >> 16);
      out[1] = static_cast<unsigned char>(*pixel >> 8);
      out[2] = static_cast<unsigned char>(*pixel);
    }
    // Feeding the running value back in equals one CRC over all rows joined, so the dimensions
    // themselves leave no mark.
    crc = crc32(crc, row.data(), static_cast<uInt>(row.size()));
  }
  return static_cast<std::uint32_t>(crc);
}
