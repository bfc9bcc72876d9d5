// Sharp-bilinear scaling on the processor, for the window surface. Output
// pixel o of n samples the enlarged picture (size m) at (o + 1/2)·m/n − 1/2,
// between its two nearest pixels; rows are blended across once per
// source row and kept, then blended down.
#include "platform/window/sharp_bilinear.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct Tap {
  int first;   // source pixel on the low side
  int second;  // and on the high side
  int weight;  // of the second, in 256ths
};

// The taps for `size` output pixels over `source` pixels enlarged `prescale` times.
std::vector<Tap> Taps(int size, int source, int prescale) {
  const long long enlarged = static_cast<long long>(source) * prescale;
  std::vector<Tap> taps(static_cast<std::size_t>(size));
  for (int o = 0; o < size; ++o) {
    long long at = (2LL * o + 1) * enlarged * 256 / (2LL * size) - 128;
    at = std::clamp(at, 0LL, (enlarged - 1) * 256);
    const long long low = at >> 8;
    const long long high = std::min(low + 1, enlarged - 1);
    taps[static_cast<std::size_t>(o)] = {static_cast<int>(low / prescale), static_cast<int>(high / prescale),
                                         static_cast<int>(at & 255)};
  }
  return taps;
}

// One source row blended across: three channels per output pixel, in 256ths.
void BlendAcross(const std::uint32_t* row, const std::vector<Tap>& taps, std::vector<int>& out) {
  out.resize(taps.size() * 3);
  for (std::size_t x = 0; x < taps.size(); ++x) {
    const std::uint32_t a = row[taps[x].first];
    const std::uint32_t b = row[taps[x].second];
    const int w = taps[x].weight;
    for (int c = 0; c < 3; ++c) {
      const int shift = 16 - 8 * c;
      out[x * 3 + static_cast<std::size_t>(c)] =
          static_cast<int>((a >> shift) & 0xFF) * (256 - w) + static_cast<int>((b >> shift) & 0xFF) * w;
    }
  }
}

}  // namespace

void SharpBilinear(const PixelBuffer& picture, int prescale, std::uint8_t* out, int pitch, int width, int height) {
  if (width <= 0 || height <= 0 || picture.width <= 0 || picture.height <= 0) return;
  prescale = std::max(1, prescale);
  const std::vector<Tap> across = Taps(width, picture.width, prescale);
  const std::vector<Tap> down = Taps(height, picture.height, prescale);
  // The two source rows blended last, by their row numbers.
  std::vector<int> blended[2];
  int blended_row[2] = {-1, -1};
  auto row_blended = [&](int source_row) -> const std::vector<int>& {
    for (int i = 0; i < 2; ++i) {
      if (blended_row[i] == source_row) return blended[i];
    }
    const int slot = blended_row[0] < blended_row[1] ? 0 : 1;  // the older row goes
    BlendAcross(&picture.pixels[static_cast<std::size_t>(source_row) * static_cast<std::size_t>(picture.width)], across,
                blended[slot]);
    blended_row[slot] = source_row;
    return blended[slot];
  };
  for (int y = 0; y < height; ++y) {
    const Tap& tap = down[static_cast<std::size_t>(y)];
    const std::vector<int>& top = row_blended(tap.first);
    const std::vector<int>& bottom = row_blended(tap.second);
    auto* row = reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * pitch);
    const int w = tap.weight;
    for (int x = 0; x < width; ++x) {
      std::uint32_t pixel = 0;
      for (int c = 0; c < 3; ++c) {
        const auto i = static_cast<std::size_t>(x) * 3 + static_cast<std::size_t>(c);
        const int value = (top[i] * (256 - w) + bottom[i] * w + 32768) >> 16;
        pixel |= static_cast<std::uint32_t>(value) << (16 - 8 * c);
      }
      row[x] = pixel;
    }
  }
}
