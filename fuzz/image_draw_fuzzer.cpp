// Image files as the game meets them: the whole file decoded to pixels (as a
// loaded image and as the background decoded into reused memory on every
// tick), then drawn onto the back screen keyed and opaque, at positions on,
// across and far beyond its edges.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "input_file.h"
#include "platform/back_screen.h"
#include "platform/image.h"

namespace {

void DrawEverywhere(PixelBuffer& screen, const Image& image, std::size_t variety) {
  const int w = image.pixels.width;
  const int h = image.pixels.height;
  const struct {
    int x, y;
  } positions[] = {
      {0, 0},
      {-w / 2, -h / 2},
      {kScreenWidth - w / 2, kScreenHeight - h / 2},
      {static_cast<int>(variety % 1400) - 700, static_cast<int>(variety / 1400 % 1000) - 500},
      {INT_MIN, INT_MIN},
      {INT_MAX, INT_MAX},
      {INT_MAX - 1, 0},
      {0, INT_MIN + 1},
  };
  for (const auto& at : positions) {
    DrawImageOnto(screen, image, at.x, at.y, true);
    DrawImageOnto(screen, image, at.x, at.y, false);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static InputFile file(".bmp");
  // Kept between inputs like the game's background memory between ticks.
  static BmpReader reader;
  static Image background;
  static PixelBuffer screen(kScreenWidth, kScreenHeight);

  const auto& path = file.Write(data, size);
  const std::size_t variety =
      std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(data), size));

  if (auto image = DecodeBmpFile(path)) DrawEverywhere(screen, *image, variety);
  if (DecodeBmpFile(path, reader, background)) DrawEverywhere(screen, background, variety);
  return 0;
}
