// A block of 32-bit pixels (0xAARRGGBB): the back screen and every decoded
// image share this form, so drawing is plain copying between buffers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

inline constexpr std::uint32_t kOpaque = 0xFF000000u;
inline constexpr std::uint32_t kBlack = kOpaque;

struct PixelBuffer {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // row-major, width * height

  PixelBuffer() = default;
  PixelBuffer(int w, int h, std::uint32_t fill = kBlack)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}

  std::uint32_t& at(int x, int y) {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
  // Where the run of a row from (x, y) starts, for copying it.
  const std::uint32_t* data(int x, int y) const {
    return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
  }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

inline constexpr std::uint32_t PackRgb(int r, int g, int b) {
  return kOpaque | (static_cast<std::uint32_t>(r & 0xFF) << 16) | (static_cast<std::uint32_t>(g & 0xFF) << 8) |
         static_cast<std::uint32_t>(b & 0xFF);
}

// A rectangle of pixels on a buffer; empty when it has no width or height.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  bool contains(const PixelRect& other) const {
    return other.x >= x && other.y >= y && other.x + other.width <= x + width && other.y + other.height <= y + height;
  }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The part of the `width` x `height` rectangle at (x, y) that lies on a
// `buffer_width` x `buffer_height` buffer, worked out in 64 bits so that
// positions far off it cannot overflow.
inline PixelRect ClipRect(long long x, long long y, long long width, long long height, int buffer_width,
                          int buffer_height) {
  const long long left = std::max(0LL, x);
  const long long top = std::max(0LL, y);
  const long long right = std::min<long long>(buffer_width, x + width);
  const long long bottom = std::min<long long>(buffer_height, y + height);
  if (left >= right || top >= bottom) return {};
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
          static_cast<int>(bottom - top)};
}
