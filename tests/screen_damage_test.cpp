// The back screen's record of what changed: the kept background drawn again
// puts back only what was drawn over it, and what a frame hands on to be
// shown covers every pixel that changed.
#include "platform/drawing/screen_damage.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/drawing/back_screen.h"
#include "platform/drawing/text.h"

namespace {

// A picture of the whole screen with black in it (the key shows through
// there) and no two rows alike.
Image Background(std::uint32_t seed) {
  Image picture{PixelBuffer(kScreenWidth, kScreenHeight), false};
  std::mt19937 random(seed);
  for (std::uint32_t& pixel : picture.pixels.pixels) {
    pixel = random() % 5 == 0 ? kBlack : kOpaque | (random() & 0xFFFFFFu);
  }
  return picture;
}

Image Sprite(int width, int height, std::uint32_t colour, bool alpha) {
  Image sprite{PixelBuffer(width, height, colour), alpha};
  sprite.pixels.at(0, 0) = kBlack;  // keyed out, or blended, when transparent
  if (alpha) sprite.pixels.at(width - 1, height - 1) = 0x80FF8000u;
  return sprite;
}

// What the window would hold after taking each frame's changed parts.
void TakeShown(const ScreenDamage& changed, const PixelBuffer& screen, PixelBuffer& shown) {
  if (changed.whole()) {
    shown = screen;
    return;
  }
  for (const PixelRect& rect : changed.rects()) {
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
      for (int x = rect.x; x < rect.x + rect.width; ++x) shown.at(x, y) = screen.at(x, y);
    }
  }
}

// Frames as the scenes draw them (a clear, the background, sprites, text),
// and the odd one that does something else, on two screens: one that knows
// the background is kept, one that copies it whole every time. They must
// agree pixel for pixel, and the window fed only the changed parts must show
// the same.
TEST(BackScreenDamage, AKeptBackgroundDrawnAgainLeavesWhatAWholeCopyLeaves) {
  std::mt19937 random(20270102);
  auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  Image background = Background(1);
  std::uint64_t version = NewPictureVersion();
  const Image sprites[] = {Sprite(64, 64, PackRgb(200, 10, 10), false), Sprite(16, 16, PackRgb(10, 200, 10), false),
                           Sprite(7, 3, PackRgb(10, 10, 200), false), Sprite(40, 20, PackRgb(90, 90, 0), true)};
  BackScreenBuffer kept;
  BackScreenBuffer whole;
  PixelBuffer shown = kept.Pixels();
  for (int frame = 0; frame < 600; ++frame) {
    const int odd = between(0, 19);
    std::string what = "frame " + std::to_string(frame);
    if (odd == 0) {
      // The file changed: a new picture.
      background = Background(static_cast<std::uint32_t>(frame));
      version = NewPictureVersion();
      what += " (a new background)";
    }
    if (odd != 1) {
      kept.Clear();
      whole.Clear();
    }
    const bool transparent = odd != 2;
    const int at = odd == 3 ? -between(1, 5) : 0;  // off its place, it no longer covers the screen
    kept.DrawKept(background, version, at, at, transparent);
    whole.Draw(background, at, at, transparent);
    if (odd == 4) {
      kept.Fill(PackRgb(1, 2, 3));
      whole.Fill(PackRgb(1, 2, 3));
    }
    for (int sprite = between(0, 12); sprite > 0; --sprite) {
      const Image& image = sprites[between(0, 3)];
      const int x = between(-80, kScreenWidth + 10);
      const int y = between(-80, kScreenHeight + 10);
      const bool keyed = between(0, 1) == 1;
      kept.Draw(image, x, y, keyed);
      whole.Draw(image, x, y, keyed);
    }
    const int text_x = between(-30, kScreenWidth);
    const int text_y = between(-20, kScreenHeight);
    // Glyphs down to the cell's last row, and a box for one the font lacks.
    auto text = [&](PixelBuffer& pixels) {
      return DrawSjisText(pixels, text_x, text_y, "(gjpqy|) : 3 \x80", kOpaque | 0xFFFFFFu);
    };
    kept.DrawWith(text);
    whole.DrawWith(text);
    const ScreenDamage changed = kept.TakeChanged();
    whole.TakeChanged();
    ASSERT_TRUE(kept.Pixels().pixels == whole.Pixels().pixels) << what;
    TakeShown(changed, kept.Pixels(), shown);
    ASSERT_TRUE(shown.pixels == kept.Pixels().pixels) << what << ": the window misses a change";
  }
}

TEST(ScreenDamage, KeepsItsRectanglesFewAndErrsTowardsTheWholeScreen) {
  ScreenDamage damage;
  EXPECT_TRUE(damage.empty());
  damage.Add(PixelRect{});  // nothing
  damage.Add({10, 10, 0, 5});
  EXPECT_TRUE(damage.empty());
  damage.Add({10, 10, 20, 20});
  damage.Add({12, 12, 4, 4});  // inside the first
  ASSERT_EQ(damage.rects().size(), 1u);
  damage.Add({0, 0, 100, 100});  // around it
  ASSERT_EQ(damage.rects().size(), 1u);
  EXPECT_EQ(damage.rects()[0], (PixelRect{0, 0, 100, 100}));
  for (int i = 1; i < static_cast<int>(ScreenDamage::kMaxRects); ++i) damage.Add({200 + i, 0, 1, 1});
  EXPECT_FALSE(damage.whole());
  damage.Add({0, 300, 1, 1});  // one past the limit
  EXPECT_TRUE(damage.whole());
  EXPECT_TRUE(damage.rects().empty());
  damage.Clear();
  EXPECT_TRUE(damage.empty());
}

}  // namespace
