// Image files as the game meets them: the whole file read and decoded into
// an image that is drawn keyed and opaque, and the file drawn straight onto
// the back screen as the background is on every tick, both at positions on,
// across and far beyond the screen's edges, on a freshly cleared screen and
// on one already drawn on.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "input_file.h"
#include "platform/drawing/back_screen.h"
#include "platform/drawing/image.h"

namespace {

struct Position {
  int x, y;
};

std::vector<Position> PositionsFor(int w, int h, std::size_t variety) {
  return {
      {0, 0},
      {-w / 2, -h / 2},
      {kScreenWidth - w / 2, kScreenHeight - h / 2},
      {static_cast<int>(variety % 1400) - 700, static_cast<int>(variety / 1400 % 1000) - 500},
      {INT_MIN, INT_MIN},
      {INT_MAX, INT_MAX},
      {INT_MAX - 1, 0},
      {0, INT_MIN + 1},
  };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static InputFile file(".bmp");
  // Kept between inputs as the game keeps them between ticks.
  static BmpFileReader reader;
  static BackScreenBuffer screen;

  const auto& path = file.Write(data, size);
  const std::size_t variety =
      std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(data), size));

  Image image;
  const bool loaded = reader.Load(path, image) == AssetProblem::kNone;
  const auto positions = loaded ? PositionsFor(image.pixels.width, image.pixels.height, variety)
                                : PositionsFor(kScreenWidth, kScreenHeight, variety);
  bool clear = true;
  for (const Position& at : positions) {
    for (const bool transparent : {true, false}) {
      if (clear) screen.Clear();
      clear = !clear;
      if (loaded) screen.Draw(image, at.x, at.y, transparent);
      reader.Draw(path, screen, at.x, at.y, transparent);
    }
  }
  return 0;
}
