// The page's canvas takes RGBA bytes; our pixels are 0xAARRGGBB words, so
// red and blue change places (and every pixel is opaque). Most of a battle
// frame is the same background as the last one's, so only the bands of
// rows that differ are converted and put, and the browser composites less.
#include "platform/window/page_canvas.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int kBandRows = 16;

struct Canvas {
  std::vector<std::uint32_t> shown;  // the back screen as last uploaded
  std::vector<std::uint32_t> rgba;   // the same, each word's bytes in memory R, G, B, A
  std::vector<bool> band_changed;
  int width = 0;
  int height = 0;
};

Canvas& PageCanvas() {
  static Canvas canvas;
  return canvas;
}

bool SameWords(const std::uint32_t* a, const std::uint32_t* b, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// Rows [top, top + rows) of the picture in the game's memory, put into the
// canvas; the view is made afresh each time, since that memory may have
// grown (and moved) since the last.
// clang-format off
EM_JS(void, PutRowsOnCanvas, (const std::uint32_t* rgba, int width, int height, int top, int rows), {
  const bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
  Module.canvas.getContext("2d").putImageData(new ImageData(bytes, width, height), 0, 0, 0, top, width, rows);
});
// clang-format on

}  // namespace

bool UploadToPageCanvas(const PixelBuffer& screen, bool whole) {
  Canvas& canvas = PageCanvas();
  if (canvas.width != screen.width || canvas.height != screen.height) {
    canvas.width = screen.width;
    canvas.height = screen.height;
    canvas.shown.assign(screen.pixels.size(), 0);
    canvas.rgba.assign(screen.pixels.size(), 0);
    whole = true;
  }
  const int bands = (screen.height + kBandRows - 1) / kBandRows;
  canvas.band_changed.assign(static_cast<std::size_t>(bands), false);
  const auto width = static_cast<std::size_t>(screen.width);
  for (int band = 0; band < bands; ++band) {
    const std::size_t first = static_cast<std::size_t>(band) * kBandRows * width;
    const std::size_t count = static_cast<std::size_t>(std::min(kBandRows, screen.height - band * kBandRows)) * width;
    if (!whole && SameWords(&screen.pixels[first], &canvas.shown[first], count)) continue;
    canvas.band_changed[static_cast<std::size_t>(band)] = true;
    for (std::size_t i = first; i < first + count; ++i) {
      const std::uint32_t pixel = screen.pixels[i];
      canvas.shown[i] = pixel;
      canvas.rgba[i] = kOpaque | (pixel & 0x0000FF00u) | ((pixel >> 16) & 0xFFu) | ((pixel & 0xFFu) << 16);
    }
  }
  return true;
}

void ShowOnPageCanvas() {
  Canvas& canvas = PageCanvas();
  const int bands = static_cast<int>(canvas.band_changed.size());
  for (int band = 0; band < bands;) {
    if (!canvas.band_changed[static_cast<std::size_t>(band)]) {
      ++band;
      continue;
    }
    int end = band;
    while (end < bands && canvas.band_changed[static_cast<std::size_t>(end)]) ++end;
    const int top = band * kBandRows;
    PutRowsOnCanvas(canvas.rgba.data(), canvas.width, canvas.height, top,
                    std::min(end * kBandRows, canvas.height) - top);
    band = end;
  }
  canvas.band_changed.assign(canvas.band_changed.size(), false);
}
