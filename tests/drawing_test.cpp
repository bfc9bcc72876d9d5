// Drawing images onto the back screen: clipping, the black colour key,
// alpha, and images drawn straight from their files.
#include <gtest/gtest.h>

#include "platform/drawing/back_screen.h"
#include "support/bmp_fixture.h"
#include "support/game_fixture.h"

namespace {

constexpr std::uint32_t kRed = PackRgb(255, 0, 0);
// One step of blue away from black, so a colour key with any tolerance would wrongly drop it.
constexpr std::uint32_t kNearBlack = PackRgb(0, 0, 1);

Image SolidImage(int w, int h, std::uint32_t colour) { return Image{PixelBuffer(w, h, colour), false}; }

int CountPixels(const PixelBuffer& buffer, std::uint32_t colour) {
  int count = 0;
  for (std::uint32_t p : buffer.pixels) count += (p == colour);
  return count;
}

// The expected count is the overlap's width times its height: at (-12, 16) 12 columns fall off the
// left, leaving 52 * 64. The last two rows sit at the limits of int, where adding 64 to x =
// 2147483647 would overflow, so clipping must not rely on that sum.
TEST(DrawImageOntoTest, ClipsAtEveryEdgeAndOffScreen) {
  struct Case {
    int x, y;
    int visible;  // pixels of a 64 x 64 image that land on the 640 x 480 screen
  } const cases[] = {
      {0, 0, 64 * 64},
      {-12, 16, 52 * 64},
      {600, 16, 40 * 64},
      {100, -30, 64 * 34},
      {100, 450, 64 * 30},
      {-40, -40, 24 * 24},
      {620, 470, 20 * 10},
      {-64, 0, 0},
      {640, 0, 0},
      {0, 480, 0},
      {0, -64, 0},
      {-2000000000, 2000000000, 0},
      {2147483647, -2147483647 - 1, 0},
  };
  for (const auto& c : cases) {
    // A new screen for each case keeps red pixels of the last one out of the count.
    PixelBuffer screen(kScreenWidth, kScreenHeight);
    DrawImageOnto(screen, SolidImage(64, 64, kRed), c.x, c.y, false);
    EXPECT_EQ(CountPixels(screen, kRed), c.visible) << "at " << c.x << ", " << c.y;
  }
}

// Counting pixels cannot show which part of an image survived, so this test checks where single
// pixels end up.
TEST(DrawImageOntoTest, ClippedImageKeepsItsOwnPixelsInPlace) {
  PixelBuffer image(4, 4);
  // Each colour encodes its own position: (2, 0) is (21, 1, 7) and (3, 1) is (31, 11, 7), so a
  // shifted or swapped axis shows.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) image.at(x, y) = PackRgb(x * 10 + 1, y * 10 + 1, 7);
  PixelBuffer screen(kScreenWidth, kScreenHeight);
  // At x = -2 the image's column 2 lands on screen column 0; at y = 478 only rows 0 and 1 fit
  // above the bottom edge at 480.
  DrawImageOnto(screen, Image{image, false}, -2, 478, false);
  EXPECT_EQ(screen.at(0, 478), image.at(2, 0));
  EXPECT_EQ(screen.at(1, 479), image.at(3, 1));
}

TEST(DrawImageOntoTest, TransparencySkipsExactBlackOnly) {
  PixelBuffer image(3, 1);
  image.at(0, 0) = kBlack;
  image.at(1, 0) = kNearBlack;
  image.at(2, 0) = kRed;
  // The grey differs from all three image pixels, so a skipped pixel can be told from a drawn one.
  PixelBuffer keyed(3, 1, PackRgb(9, 9, 9));
  DrawImageOnto(keyed, Image{image, false}, 0, 0, true);
  EXPECT_EQ(keyed.at(0, 0), PackRgb(9, 9, 9));
  EXPECT_EQ(keyed.at(1, 0), kNearBlack);
  EXPECT_EQ(keyed.at(2, 0), kRed);

  PixelBuffer opaque(3, 1, PackRgb(9, 9, 9));
  DrawImageOnto(opaque, Image{image, false}, 0, 0, false);
  EXPECT_EQ(opaque.at(0, 0), kBlack);
}

// The platform operations over the headless host, with real files.
class ImageFileTest : public GameTest {};

TEST_F(ImageFileTest, ThirtyTwoBitImageBlendsByItsAlpha) {
  // Pixels are 0xAARRGGBB. Alpha 0x80 is 128 of 255, so red 255 over the cleared black screen
  // becomes 128.
  WriteBmp("alpha.bmp", 3, 1, {0xFFFF0000u, 0x80FF0000u, 0x00FF0000u}, 32);
  const int image = LoadImage("alpha.bmp");
  ASSERT_GE(image, 0);
  ClearDrawTarget();
  DrawImage(10, 10, image, 1);
  const PixelBuffer& screen = BackScreen();
  EXPECT_EQ(screen.at(10, 10), kRed);
  EXPECT_EQ(screen.at(11, 10), PackRgb(128, 0, 0));
  EXPECT_EQ(screen.at(12, 10), kBlack);
}

TEST_F(ImageFileTest, DrawImageFileReadsTheFileAnewOnEveryCall) {
  WriteBmp("tile.bmp", 2, 2, {kRed, kRed, kRed, kRed});
  ClearDrawTarget();
  EXPECT_EQ(DrawImageFile(0, 0, "tile.bmp", 1), 0);
  EXPECT_EQ(BackScreen().at(1, 1), kRed);

  // Near black rather than black: with the colour key on, black would be skipped and the old red
  // would stay.
  WriteBmp("tile.bmp", 2, 2, {kNearBlack, kNearBlack, kNearBlack, kNearBlack});
  DrawImageFile(0, 0, "tile.bmp", 1);
  EXPECT_EQ(BackScreen().at(1, 1), kNearBlack);

  std::filesystem::remove("tile.bmp");
  ClearDrawTarget();
  EXPECT_EQ(DrawImageFile(0, 0, "tile.bmp", 1), -1);
  // A failed draw must leave the cleared screen untouched.
  EXPECT_EQ(CountPixels(BackScreen(), kBlack), kScreenWidth * kScreenHeight);
}

TEST_F(ImageFileTest, BadFilesGiveMinusOneAndALogLineEveryTime) {
  // Starts with a bitmap's two signature bytes, so checking only those would accept it.
  std::ofstream("broken.bmp") << "BM not really a bitmap";
  EXPECT_EQ(LoadImage("missing.bmp"), -1);
  EXPECT_EQ(LoadImage("broken.bmp"), -1);
  EXPECT_EQ(LoadImage("missing.bmp"), -1);
  EXPECT_EQ(DrawImage(0, 0, -1, 0), -1);
  EXPECT_EQ(DrawImage(0, 0, 12345, 1), -1);

  // The log is read while the platform is still running, so its lines must reach the file without
  // waiting for shutdown.
  std::ifstream log("Log.txt");
  std::string line;
  int missing = 0, broken = 0;
  while (std::getline(log, line)) {
    missing += line.find((scratch_.path() / "missing.bmp").string()) != std::string::npos;
    broken += line.find((scratch_.path() / "broken.bmp").string()) != std::string::npos;
  }
  // missing.bmp was asked for twice, so a repeated failure must be logged again, not just the
  // first.
  EXPECT_EQ(missing, 2);
  EXPECT_EQ(broken, 1);
}

TEST_F(ImageFileTest, GamePathsUseBackslashesAndLoseATrailingBlank) {
  std::filesystem::create_directories("Vorlane");
  WriteBmp("Vorlane/dot.bmp", 1, 1, {kRed});
  // On Linux a backslash is an ordinary character in a file name, so without the conversion this
  // would look for one oddly named file in the working folder.
  EXPECT_GE(LoadImage("Vorlane\\dot.bmp "), 0);
  EXPECT_GE(LoadImage("Vorlane\\dot.bmp"), 0);
}

}  // namespace
