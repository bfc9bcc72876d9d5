// What is drawn over the shown picture: the volume for a moment after a
// change, the paused sign while paused, and nothing otherwise.
#include "platform/window/screen_overlay.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kSky = PackRgb(10, 20, 60);
constexpr std::uint32_t kLevel = PackRgb(120, 220, 140);
// "一時停止" in Shift_JIS.
const std::string kPausedSign = "\x88\xEA\x8E\x9E\x92\xE2\x8E\x7E";

int CountInRow(const PixelBuffer& picture, int y, std::uint32_t colour) {
  int count = 0;
  for (int x = 0; x < picture.width; ++x) count += picture.at(x, y) == colour;
  return count;
}

// The bounding box of every pixel that is no longer the sky.
struct Box {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};
Box Changed(const PixelBuffer& picture) {
  Box box;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (picture.at(x, y) == kSky) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    }
  }
  return box;
}

TEST(ScreenOverlayTest, NothingIsDrawnUntilTheVolumeChangesOrTheGamePauses) {
  const ScreenOverlay overlay(kPausedSign);
  PixelBuffer picture(640, 480, kSky);
  const auto now = ScreenOverlay::Clock::now();
  EXPECT_FALSE(overlay.Visible(now));
  overlay.DrawOver(picture, now);
  EXPECT_EQ(Changed(picture).right, -1);
}

TEST(ScreenOverlayTest, TheVolumeShowsItsLevelForAMomentAfterEachChange) {
  const auto now = ScreenOverlay::Clock::now();
  struct Case {
    int percent;
    bool muted;
    int level_pixels;  // in one row of the 200-pixel bar
  } cases[] = {{100, false, 200}, {50, false, 100}, {1, false, 2}, {0, false, 0}, {80, true, 0}, {150, false, 200}};
  for (const Case& c : cases) {
    ScreenOverlay overlay(kPausedSign);
    overlay.ShowVolume(c.percent, c.muted, now);
    PixelBuffer picture(640, 480, kSky);
    overlay.DrawOver(picture, now + 1s);
    const Box box = Changed(picture);
    EXPECT_EQ(CountInRow(picture, box.top + 12, kLevel), c.level_pixels) << c.percent << (c.muted ? " muted" : "");
    // Centred, clear of the counters and the witch at the top and of the player below.
    EXPECT_EQ(box.left + box.right, 639) << c.percent;
    EXPECT_GE(box.top, 80);
    EXPECT_LT(box.bottom, 200);
  }
  ScreenOverlay overlay(kPausedSign);
  overlay.ShowVolume(50, false, now);
  EXPECT_TRUE(overlay.Visible(now + ScreenOverlay::kVolumeShown - 1ms));
  EXPECT_FALSE(overlay.Visible(now + ScreenOverlay::kVolumeShown));
  PixelBuffer picture(640, 480, kSky);
  overlay.DrawOver(picture, now + ScreenOverlay::kVolumeShown);
  EXPECT_EQ(Changed(picture).right, -1) << "the volume is drawn after it should have gone";
}

TEST(ScreenOverlayTest, ThePausedSignStandsInTheMiddleUntilTheGameGoesOn) {
  ScreenOverlay overlay(kPausedSign);
  const auto now = ScreenOverlay::Clock::now();
  overlay.SetPaused(true);
  EXPECT_TRUE(overlay.Visible(now + 1h));
  PixelBuffer picture(640, 480, kSky);
  overlay.DrawOver(picture, now);
  const Box box = Changed(picture);
  EXPECT_EQ(box.left + box.right, 639);
  EXPECT_EQ(box.top + box.bottom, 479);
  EXPECT_EQ(box.right - box.left + 1, 4 * 16 + 32);  // four full-width characters and the margins
  overlay.SetPaused(false);
  EXPECT_FALSE(overlay.Visible(now));
}

}  // namespace
