// The page's canvas takes RGBA bytes; our pixels are 0xAARRGGBB words, so
// red and blue change places (and every pixel is opaque). In the browser
// this took SDL's conversion and its script's two copies, 4.5 % of a core,
// down to one pass.
#include "platform/window/page_canvas.h"

#include <emscripten.h>

#include <cstdint>
#include <vector>

namespace {

struct Picture {
  std::vector<std::uint32_t> rgba;  // each word's bytes in memory: R, G, B, A
  int width = 0;
  int height = 0;
};

Picture& Uploaded() {
  static Picture picture;
  return picture;
}

// A view of the game's memory, made afresh each time: that memory may have
// grown (and moved) since the last.
// clang-format off
EM_JS(void, PutOnCanvas, (const std::uint32_t* rgba, int width, int height), {
  const bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
  Module.canvas.getContext("2d").putImageData(new ImageData(bytes, width, height), 0, 0);
});
// clang-format on

}  // namespace

bool UploadToPageCanvas(const PixelBuffer& screen) {
  Picture& picture = Uploaded();
  picture.rgba.resize(screen.pixels.size());
  picture.width = screen.width;
  picture.height = screen.height;
  for (std::size_t i = 0; i < screen.pixels.size(); ++i) {
    const std::uint32_t pixel = screen.pixels[i];
    picture.rgba[i] = kOpaque | (pixel & 0x0000FF00u) | ((pixel >> 16) & 0xFFu) | ((pixel & 0xFFu) << 16);
  }
  return true;
}

void ShowOnPageCanvas() {
  const Picture& picture = Uploaded();
  if (!picture.rgba.empty()) PutOnCanvas(picture.rgba.data(), picture.width, picture.height);
}
