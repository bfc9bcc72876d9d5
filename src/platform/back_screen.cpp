// Clipped image copies: the one drawing primitive every sprite and
// background goes through.
#include "platform/back_screen.h"

#include <algorithm>
#include <cstring>

namespace {

// Clips the image's rectangle to the target, then writes the surviving rows one at a time as an
// opaque copy, an alpha blend or a black-keyed copy. Blending weighs each channel by the source's
// top byte, and the 127 rounds the division to nearest: 200 over 100 at alpha 128 is (25600 +
// 12700 + 127) / 255 = 150.
std::uint32_t Blend(std::uint32_t src, std::uint32_t dst) {
  const std::uint32_t a = src >> 24;
  if (a == 0xFF) return src | kOpaque;
  if (a == 0) return dst;
  auto channel = [&](int shift) {
    const std::uint32_t s = (src >> shift) & 0xFF;
    const std::uint32_t d = (dst >> shift) & 0xFF;
    return ((s * a + d * (255 - a) + 127) / 255) << shift;
  };
  return kOpaque | channel(16) | channel(8) | channel(0);
}

}  // namespace

void DrawImageOnto(PixelBuffer& target, const Image& image, int x, int y, bool transparent) {
  const PixelBuffer& src = image.pixels;
  // Work in 64 bits so positions far off-screen cannot overflow.
  const long long left = std::max<long long>(0, x);
  const long long top = std::max<long long>(0, y);
  const long long right = std::min<long long>(target.width, static_cast<long long>(x) + src.width);
  const long long bottom = std::min<long long>(target.height, static_cast<long long>(y) + src.height);
  if (left >= right || top >= bottom) return;

  const int width = static_cast<int>(right - left);
  // Nonzero only when the image starts left of the target: x = -10 gives left 0 and src_x 10.
  const int src_x = static_cast<int>(left - x);
  for (long long row = top; row < bottom; ++row) {
    const int src_y = static_cast<int>(row - y);
    const std::uint32_t* from = src.pixels.data() + static_cast<std::ptrdiff_t>(src_y) * src.width + src_x;
    std::uint32_t* to = &target.at(static_cast<int>(left), static_cast<int>(row));
    if (!transparent) {
      for (int i = 0; i < width; ++i) to[i] = from[i] | kOpaque;
    } else if (image.has_alpha) {
      for (int i = 0; i < width; ++i) to[i] = Blend(from[i], to[i]);
    } else {
      for (int i = 0; i < width; ++i) {
        // The top byte is masked out of the test, so black is skipped whatever that byte holds.
        if ((from[i] & 0x00FFFFFFu) != 0) to[i] = from[i] | kOpaque;
      }
    }
  }
}
