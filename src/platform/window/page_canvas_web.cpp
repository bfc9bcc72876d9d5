// The page's canvas takes RGBA bytes; our pixels are 0xAARRGGBB words, so
// red and blue change places (and every pixel is opaque). Most of a battle
// frame is the same background as the last one's, so only the bands of
// rows that differ are converted and put, and the browser composites less.
#include "platform/window/page_canvas.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kBandRows = 16;

struct Canvas {
  bool aside = false;                // the bands go to the picture put aside, not the canvas
  std::vector<std::uint32_t> shown;  // the back screen as last uploaded
  std::vector<std::uint32_t> rgba;   // the same, each word's bytes in memory R, G, B, A
  std::vector<bool> band_changed;
  std::vector<bool> band_touched;  // by the rectangles the frame changed
  int width = 0;
  int height = 0;
};

Canvas& PageCanvas() {
  static Canvas canvas;
  return canvas;
}

// Both loops take two pixels at a time: WebAssembly has 64-bit words.
bool SamePixels(const std::uint32_t* a, const std::uint32_t* b, std::size_t count) {
  std::size_t i = 0;
  for (; i + 2 <= count; i += 2) {
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    std::memcpy(&x, a + i, sizeof x);
    std::memcpy(&y, b + i, sizeof y);
    if (x != y) return false;
  }
  return i == count || a[i] == b[i];
}

std::uint32_t Rgba(std::uint32_t pixel) {
  return kOpaque | (pixel & 0x0000FF00u) | ((pixel >> 16) & 0xFFu) | ((pixel & 0xFFu) << 16);
}

// Keeps `from` in `shown` and its RGBA form in `rgba`.
void ConvertPixels(const std::uint32_t* from, std::uint32_t* shown, std::uint32_t* rgba, std::size_t count) {
  constexpr std::uint64_t kAlphas = 0xFF000000FF000000u;
  constexpr std::uint64_t kGreens = 0x0000FF000000FF00u;
  constexpr std::uint64_t kLowBytes = 0x000000FF000000FFu;
  std::size_t i = 0;
  for (; i + 2 <= count; i += 2) {
    std::uint64_t pair = 0;
    std::memcpy(&pair, from + i, sizeof pair);
    std::memcpy(shown + i, &pair, sizeof pair);
    const std::uint64_t swapped = kAlphas | (pair & kGreens) | ((pair >> 16) & kLowBytes) | ((pair & kLowBytes) << 16);
    std::memcpy(rgba + i, &swapped, sizeof swapped);
  }
  if (i < count) {
    shown[i] = from[i];
    rgba[i] = Rgba(from[i]);
  }
}

// Rows [top, top + rows) of the picture in the game's memory, put into the
// canvas, or, with `aside`, into the page's 640 × 480 one the scaled
// picture is drawn from; the view is made afresh each time, since that
// memory may have grown (and moved) since the last.
// clang-format off
EM_JS(void, PutRowsOnCanvas, (const std::uint32_t* rgba, int width, int height, int top, int rows, bool aside), {
  const bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
  if (aside && !Module.pictureCanvas) {
    Module.pictureCanvas = document.createElement("canvas");
    Module.pictureCanvas.width = width;
    Module.pictureCanvas.height = height;
  }
  const canvas = aside ? Module.pictureCanvas : Module.canvas;
  canvas.getContext("2d").putImageData(new ImageData(bytes, width, height), 0, 0, 0, top, width, rows);
});

// The canvas at `width` × `height` device pixels: that many CSS pixels over
// devicePixelRatio, so each is one of the screen's (in full screen the
// browser stretches the canvas over the screen itself). The browser lays
// out in 64ths of a CSS pixel, rounded down: 1280 / 1.5 comes to 1279.99
// device pixels, so the size is rounded up to the next 64th, which the
// browser's snapping to device pixels takes back. Its left edge, centred,
// is put on a whole CSS pixel that is a whole device pixel too: one between
// two would be resampled.
EM_JS(void, LayOutCanvas, (int width, int height), {
  const canvas = Module.canvas;
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  const ratio = window.devicePixelRatio || 1;
  const cssWidth = Math.ceil(width / ratio * 64) / 64 + "px";
  const cssHeight = Math.ceil(height / ratio * 64) / 64 + "px";
  if (canvas.style.width !== cssWidth || canvas.style.height !== cssHeight) {
    canvas.style.width = cssWidth;
    canvas.style.height = cssHeight;
  }
  // In the browser's own full screen (its F11, its menu) the canvas covers
  // the page, as it covers the screen when it is the full-screen element.
  const covering = document.fullscreenElement === null && matchMedia("(display-mode: fullscreen)").matches;
  if (canvas.classList.contains("covering") !== covering) canvas.classList.toggle("covering", covering);
  if (document.fullscreenElement === canvas || covering) return;
  const centred = Math.max(0, Math.round((document.body.clientWidth - width / ratio) / 2));
  let left = centred;
  for (let step = 1; step <= 8 && Math.abs(left * ratio - Math.round(left * ratio)) > 1e-6; ++step) {
    left = centred + (step % 2 ? -(step + 1) / 2 : step / 2);
  }
  const cssLeft = Math.max(0, left) + "px";
  if (canvas.style.marginLeft !== cssLeft) canvas.style.marginLeft = cssLeft;
});

// The picture put aside drawn into the canvas at (x, y), width × height:
// by whole numbers, nearest neighbour; sharp, enlarged `prescale` times
// first, then smoothed.
EM_JS(void, DrawPictureScaled, (int x, int y, int width, int height, bool sharp, int prescale), {
  const picture = Module.pictureCanvas;
  const context = Module.canvas.getContext("2d");
  context.fillStyle = "#000";
  context.fillRect(0, 0, Module.canvas.width, Module.canvas.height);
  let from = picture;
  if (sharp) {
    if (!Module.prescaledCanvas) Module.prescaledCanvas = document.createElement("canvas");
    from = Module.prescaledCanvas;
    from.width = picture.width * prescale;
    from.height = picture.height * prescale;
    const enlarging = from.getContext("2d");
    enlarging.imageSmoothingEnabled = false;
    enlarging.drawImage(picture, 0, 0, from.width, from.height);
  }
  context.imageSmoothingEnabled = sharp;
  context.imageSmoothingQuality = "low";
  context.drawImage(from, x, y, width, height);
});

// The canvas full screen, or the browser's own full screen with no element
// full screen.
EM_JS(bool, PageIsFullScreen, (), {
  if (document.fullscreenElement !== null) return document.fullscreenElement === Module.canvas;
  return matchMedia("(display-mode: fullscreen)").matches;
});

EM_JS(int, FullScreenWidth, (), { return Math.round(window.innerWidth * (window.devicePixelRatio || 1)); });
EM_JS(int, FullScreenHeight, (), { return Math.round(window.innerHeight * (window.devicePixelRatio || 1)); });
// clang-format on

}  // namespace

bool UploadToPageCanvas(const PixelBuffer& screen, bool whole, const ScreenDamage* changed) {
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
  // Only bands with a change in them can differ from what the canvas shows.
  std::vector<bool>& touched = canvas.band_touched;
  touched.assign(static_cast<std::size_t>(bands), whole || !changed || changed->whole());
  if (changed) {
    for (const PixelRect& rect : changed->rects()) {
      for (int band = rect.y / kBandRows; band <= (rect.y + rect.height - 1) / kBandRows; ++band) {
        touched[static_cast<std::size_t>(band)] = true;
      }
    }
  }
  const auto width = static_cast<std::size_t>(screen.width);
  for (int band = 0; band < bands; ++band) {
    if (!touched[static_cast<std::size_t>(band)]) continue;
    const std::size_t first = static_cast<std::size_t>(band) * kBandRows * width;
    const std::size_t count = static_cast<std::size_t>(std::min(kBandRows, screen.height - band * kBandRows)) * width;
    if (!whole && SamePixels(&screen.pixels[first], &canvas.shown[first], count)) continue;
    canvas.band_changed[static_cast<std::size_t>(band)] = true;
    ConvertPixels(&screen.pixels[first], &canvas.shown[first], &canvas.rgba[first], count);
  }
  return true;
}

void ShowOnPageCanvas(const ScreenFit& fit, int width, int height) {
  Canvas& canvas = PageCanvas();
  LayOutCanvas(width, height);
  const bool one_to_one =
      !fit.sharp && fit.scale == 1 && fit.x == 0 && fit.y == 0 && width == canvas.width && height == canvas.height;
  // A change of way starts from the whole picture (the presenter uploads it
  // whole when the layout changes).
  canvas.aside = !one_to_one;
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
                    std::min(end * kBandRows, canvas.height) - top, canvas.aside);
    band = end;
  }
  canvas.band_changed.assign(canvas.band_changed.size(), false);
  if (canvas.aside) DrawPictureScaled(fit.x, fit.y, fit.width, fit.height, fit.sharp, fit.scale);
}

bool PageOwnsFullScreen() { return true; }

void PageSize(int& width, int& height) {
  width = FullScreenWidth();
  height = FullScreenHeight();
}

bool PageShowsFullScreen() { return PageIsFullScreen(); }
