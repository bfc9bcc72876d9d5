// The window's whole-number scale and full screen's fit: the desktop's
// stated scale read and rounded, the largest size that fits with its frame,
// the window-size key's steps, the full-screen choice between whole numbers
// and a sharp-bilinear fill, the sharp-bilinear picture itself, and which
// keys are the player's.
#include "platform/window/window_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/drawing/pixel_buffer.h"
#include "platform/window/screen_fit.h"
#include "platform/window/sharp_bilinear.h"

namespace {

// The expected scale is the stated dpi over 96, so 144 gives 1.5 and 192 gives 2.0. A result of 0
// means the resources name no usable scale: the entry is absent, not a number, zero, negative or
// absurdly large, as 96000 / 96 = 1000 is.
TEST(DesktopScaleTest, XftDpiIsReadFromTheResourcesAsTheDesktopSetsIt) {
  struct Case {
    const char* resources;
    double scale;
  } const cases[] = {
      {"Xft.dpi:\t192\n", 2.0},   {"Xcursor.size:\t24\nXft.dpi:\t144\nXft.hinting:\t1\n", 1.5},
      {"Xft.dpi: 96", 1.0},       {"Xft.dpi:\t120\nXft.dpi:\t192\n", 2.0},  // the last entry wins
      {"Xft.antialias:\t1\n", 0}, {"", 0},
      {"Xft.dpi:\tlarge\n", 0},   {"Xft.dpi:\t-96\n", 0},
      {"Xft.dpi:\t0\n", 0},       {"Xft.dpi:\t96000\n", 0},  // no desktop is at 1000 times
      {"*Xft.dpi:\t192\n", 0},                               // another resource's name
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ScaleFromXResources(c.resources), c.scale) << c.resources;
}

// The function takes the variable's raw text, and a null pointer is a valid argument that gives 0.
// A fraction is refused whole, not cut down: "1.5" gives 0 and not 1.
TEST(DesktopScaleTest, GdkScaleIsAWholeNumber) {
  EXPECT_EQ(ScaleFromGdkScale("2"), 2.0);
  EXPECT_EQ(ScaleFromGdkScale(nullptr), 0);
  EXPECT_EQ(ScaleFromGdkScale("1.5"), 0);
  EXPECT_EQ(ScaleFromGdkScale("two"), 0);
  EXPECT_EQ(ScaleFromGdkScale(""), 0);
}

// Halves go up, so 2.5 must give 3, where rounding to even would give 2. Zero and negative scales
// end at 1. The 1e300 row expects the upper limit of 16; converting such a double to int before
// limiting it would be undefined behaviour.
TEST(DesktopScaleTest, RoundedToTheNearestWholeNumberAndAtLeastOne) {
  struct Case {
    double desktop;
    int scale;
  } const cases[] = {{1.0, 1}, {1.25, 1}, {1.49, 1}, {1.5, 2}, {1.75, 2},  {2.0, 2},
                     {2.5, 3}, {0.5, 1},  {0, 1},    {-2, 1},  {1e300, 16}};
  for (const auto& c : cases) EXPECT_EQ(WholeScale(c.desktop), c.scale) << c.desktop;
}

// The four numbers after the usable size are the frame's thickness, the fifth of the row being the
// title bar. At 1920 x 1080 with a 29 and 1 pixel frame, scale 2 needs 2 × 480 + 30 = 990 rows and
// fits. At 1280 x 960 a single extra row makes 961, so the answer falls to 1.
TEST(WindowScaleTest, TheLargestWindowThatFitsWithItsFrame) {
  struct Case {
    WindowRoom room;
    int largest;
  } const cases[] = {
      {{1920, 1080, 0, 0, 0, 0}, 2},
      {{1920, 1080, 1, 1, 29, 1}, 2},
      {{3840, 2160, 0, 0, 0, 0}, 4},
      {{3840, 2160, 2, 2, 40, 2}, 4},
      {{3840, 1920, 0, 0, 30, 0}, 3},  // 4 × 480 = 1920 leaves no room for the title
                                       // bar
      {{1280, 960, 0, 0, 0, 0}, 2},
      {{1280, 960, 0, 0, 1, 0}, 1},
      {{1366, 768, 0, 0, 0, 0}, 1},
      {{600, 400, 0, 0, 0, 0}, 1},  // never below 1
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LargestFittingScale(c.room, 640, 480), c.largest) << c.room.usable_width << "x" << c.room.usable_height;
  }
}

// The first argument is the present scale, the second the largest that fits. A present scale above
// the largest, as 3 with 2, goes to 1 and not down to 2.
TEST(WindowScaleTest, TheSizeKeyStepsUpWhileItFitsThenBackToOne) {
  EXPECT_EQ(NextWindowScale(1, 2), 2);
  EXPECT_EQ(NextWindowScale(2, 2), 1);
  EXPECT_EQ(NextWindowScale(1, 1), 1);
  EXPECT_EQ(NextWindowScale(3, 4), 4);
  EXPECT_EQ(NextWindowScale(4, 4), 1);
  EXPECT_EQ(NextWindowScale(3, 2), 1);  // on a smaller display than before
}

// At 1366 x 768 only scale 1 fits, and 480 / 768 is 62.5 %, so kAuto fills the height instead: 768
// × 4 / 3 = 1024 wide, with (1366 - 1024) / 2 = 171 to the left. The scale field still holds the
// whole number that fits when the fill is sharp: 2 at 1920 x 1080, though the picture is enlarged
// 2.25 times.
TEST(ScreenFitTest, FullScreenIsWholeWhileThatFillsThreeQuartersOfTheHeight) {
  struct Case {
    int width, height;
    FullScreenScaling scaling;
    ScreenFit fit;
  } const cases[] = {
      {1920, 1080, FullScreenScaling::kAuto, {2, 320, 60, 1280, 960, false}},
      {1366, 768, FullScreenScaling::kAuto, {1, 171, 0, 1024, 768, true}},
      {1366, 768, FullScreenScaling::kWhole, {1, 363, 144, 640, 480, false}},
      {1920, 1080, FullScreenScaling::kSharp, {2, 240, 0, 1440, 1080, true}},
      {1280, 960, FullScreenScaling::kAuto, {2, 0, 0, 1280, 960, false}},
      {640, 480, FullScreenScaling::kAuto, {1, 0, 0, 640, 480, false}},
      {2560, 1440, FullScreenScaling::kAuto, {3, 320, 0, 1920, 1440, false}},
      {3840, 2160, FullScreenScaling::kAuto, {4, 640, 120, 2560, 1920, false}},
      {1600, 900, FullScreenScaling::kAuto, {1, 200, 0, 1200, 900, true}},  // 480 of 900 is 53 %
      {1440, 900, FullScreenScaling::kAuto, {1, 120, 0, 1200, 900, true}},
      {1280, 1024, FullScreenScaling::kAuto, {2, 0, 32, 1280, 960, false}},  // 94 %
      {1280, 1024, FullScreenScaling::kSharp, {2, 0, 32, 1280, 960, true}},  // narrower than 4:3: the width filled
      {1024, 600, FullScreenScaling::kAuto, {1, 192, 60, 640, 480, false}},  // 80 %
      {1024, 600, FullScreenScaling::kSharp, {1, 112, 0, 800, 600, true}},
  };
  for (const auto& c : cases) {
    const ScreenFit fit = FitFullScreen(c.width, c.height, 640, 480, c.scaling);
    // The size alone does not identify a row, since 1366 x 768 and others appear under two
    // scalings.
    const auto where = std::to_string(c.width) + "x" + std::to_string(c.height) + " scaling " +
                       std::to_string(static_cast<int>(c.scaling));
    EXPECT_EQ(fit.scale, c.fit.scale) << where;
    EXPECT_EQ(fit.x, c.fit.x) << where;
    EXPECT_EQ(fit.y, c.fit.y) << where;
    EXPECT_EQ(fit.width, c.fit.width) << where;
    EXPECT_EQ(fit.height, c.fit.height) << where;
    EXPECT_EQ(fit.sharp, c.fit.sharp) << where;
  }
}

// Every pixel differs from its neighbours across and down, so sampling one pixel off shows at
// once. The darker colour has three different channel values, so swapped channels would show too.
PixelBuffer Checkers(int width, int height) {
  PixelBuffer picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) picture.at(x, y) = (x + y) % 2 ? 0x00FFFFFFu : 0x00102030u;
  }
  return picture;
}

// The row stride passed is width * 4 bytes, so rows follow each other without padding and callers
// can index the result as y * width + x.
std::vector<std::uint32_t> Scaled(const PixelBuffer& picture, int prescale, int width, int height) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  SharpBilinear(picture, prescale, reinterpret_cast<std::uint8_t*>(out.data()), width * 4, width, height);
  return out;
}

TEST(SharpBilinearTest, AtAWholeMultipleItIsTheNearestNeighbourEnlargement) {
  const PixelBuffer picture = Checkers(8, 6);
  for (int scale : {1, 2, 3}) {
    const auto out = Scaled(picture, scale, 8 * scale, 6 * scale);
    for (int y = 0; y < 6 * scale; ++y) {
      for (int x = 0; x < 8 * scale; ++x) {
        // Integer division maps each block of scale x scale output pixels back to the one source
        // pixel it must copy.
        ASSERT_EQ(out[static_cast<std::size_t>(y * 8 * scale + x)], picture.at(x / scale, y / scale))
            << "x" << scale << " at " << x << "," << y;
      }
    }
  }
}

TEST(SharpBilinearTest, BetweenWholeNumbersOnlyEdgesAreBlendedAndOnlyAcrossOnePixel) {
  // Two columns, black and white, filled to 5 pixels across from x2: the
  // two outer pixels each side keep their colour, the middle one blends.
  PixelBuffer picture(2, 1);
  picture.at(0, 0) = 0x00000000u;
  picture.at(1, 0) = 0x00FFFFFFu;
  // Prescaling by 2 makes four columns, black, black, white, white, and each output pixel covers 4
  // / 5 of one. The middle pixel's centre lies at 2.5 × 0.8 = 2.0, exactly on the border, so it is
  // half of each: 127.5, rounded up to 0x80. Pixel 1 has its centre at 1.2, between two black
  // columns, and stays black.
  const auto out = Scaled(picture, 2, 5, 1);
  EXPECT_EQ(out[0], 0x00000000u);
  EXPECT_EQ(out[1], 0x00000000u);
  EXPECT_EQ(out[2], 0x00808080u);
  EXPECT_EQ(out[3], 0x00FFFFFFu);
  EXPECT_EQ(out[4], 0x00FFFFFFu);
  // Even a flat colour stays exactly that colour everywhere.
  PixelBuffer flat(3, 3);
  for (auto& pixel : flat.pixels) pixel = 0x00406080u;
  // 3 x 3 to 7 x 5 is uneven both ways, so many pixels are blends of equal values. Weights that
  // did not add up to a whole would darken or brighten them.
  for (const std::uint32_t pixel : Scaled(flat, 1, 7, 5)) ASSERT_EQ(pixel, 0x00406080u);
}

}  // namespace
