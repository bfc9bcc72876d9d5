// Writes small Windows BMP files for the image tests: 24-bit, or 32-bit
// with the fourth byte of each pixel as alpha.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

// Appends `value` as `bytes` little-endian bytes, as BMP headers store numbers.
inline void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Pixels as 0xAARRGGBB, row-major, top row first.
inline void WriteBmp(const std::filesystem::path& path, int width, int height, const std::vector<std::uint32_t>& pixels,
                     int bits_per_pixel = 24) {
  const int bytes_per_pixel = bits_per_pixel / 8;
  const int row_size = (width * bytes_per_pixel + 3) & ~3;
  const std::uint32_t data_size = static_cast<std::uint32_t>(row_size * height);
  const std::uint32_t header_size = 14 + 40;
  std::vector<std::uint8_t> out;
  auto put16 = [&](std::uint32_t v) { PutLittleEndian(out, v, 2); };
  auto put32 = [&](std::uint32_t v) { PutLittleEndian(out, v, 4); };
  out.push_back('B');
  out.push_back('M');
  put32(header_size + data_size);
  put32(0);
  put32(header_size);
  put32(40);
  put32(static_cast<std::uint32_t>(width));
  put32(static_cast<std::uint32_t>(height));  // positive: bottom-up rows
  put16(1);
  put16(static_cast<std::uint32_t>(bits_per_pixel));
  put32(0);  // BI_RGB
  put32(data_size);
  put32(2835);
  put32(2835);
  put32(0);
  put32(0);
  for (int y = height - 1; y >= 0; --y) {
    int written = 0;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = pixels[static_cast<std::size_t>(y * width + x)];
      out.push_back(static_cast<std::uint8_t>(p));
      out.push_back(static_cast<std::uint8_t>(p >> 8));
      out.push_back(static_cast<std::uint8_t>(p >> 16));
      if (bytes_per_pixel == 4) out.push_back(static_cast<std::uint8_t>(p >> 24));
      written += bytes_per_pixel;
    }
    for (; written < row_size; ++written) out.push_back(0);
  }
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}
