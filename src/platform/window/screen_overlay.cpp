// The volume bar and the paused sign, drawn in the game's own font and at
// its own scale over a copy of the back screen.
#include "platform/window/screen_overlay.h"

#include <algorithm>

#include "platform/drawing/text.h"

namespace {

constexpr std::uint32_t kPanel = PackRgb(16, 16, 32);
constexpr std::uint32_t kEdge = PackRgb(200, 200, 220);
constexpr std::uint32_t kLevel = PackRgb(120, 220, 140);
constexpr std::uint32_t kMutedLevel = PackRgb(110, 110, 120);
constexpr std::uint32_t kWhite = PackRgb(255, 255, 255);
constexpr int kCell = 8;  // the font's half-width cell

void FillRect(PixelBuffer& picture, int left, int top, int width, int height, std::uint32_t colour) {
  for (int y = std::max(top, 0); y < std::min(top + height, picture.height); ++y) {
    for (int x = std::max(left, 0); x < std::min(left + width, picture.width); ++x) picture.at(x, y) = colour;
  }
}

// A dark panel with a light edge, the way both signs are framed.
void Panel(PixelBuffer& picture, int left, int top, int width, int height) {
  FillRect(picture, left, top, width, height, kEdge);
  FillRect(picture, left + 1, top + 1, width - 2, height - 2, kPanel);
}

// The volume in the sky, below the witch's path and above the player's
// shots' usual height: a bar as long as the level, and the level as a
// number (greyed, with an x, while muted).
void DrawVolume(PixelBuffer& picture, int volume, bool muted) {
  constexpr int kBarWidth = 200;
  constexpr int kWidth = kBarWidth + 12 + 5 * kCell;
  constexpr int kHeight = 24;
  const int left = (picture.width - kWidth) / 2;
  const int top = 96;
  Panel(picture, left, top, kWidth, kHeight);
  FillRect(picture, left + 4, top + 6, kBarWidth, 12, kMutedLevel & 0xFF404040u);
  FillRect(picture, left + 4, top + 6, kBarWidth * volume / 100, 12, muted ? kMutedLevel : kLevel);
  const std::string number = muted ? " x" : std::to_string(volume);
  const int text_left = left + 4 + kBarWidth + 6 + (4 - static_cast<int>(number.size())) * kCell;
  DrawSjisText(picture, text_left, top + 4, number, muted ? kMutedLevel : kWhite);
}

// The sign in the middle of the screen, over whatever the game last drew.
void DrawPausedSign(PixelBuffer& picture, const std::string& sign) {
  const int text_width = static_cast<int>(sign.size()) * kCell;  // full-width characters take two bytes, two cells
  const int width = text_width + 32;
  constexpr int kHeight = 32;
  const int left = (picture.width - width) / 2;
  const int top = (picture.height - kHeight) / 2;
  Panel(picture, left, top, width, kHeight);
  DrawSjisText(picture, left + 16, top + 8, sign, kWhite);
}

}  // namespace

void ScreenOverlay::ShowVolume(int percent, bool muted, Clock::time_point now) {
  volume_ = std::clamp(percent, 0, 100);
  muted_ = muted;
  volume_until_ = now + kVolumeShown;
}

bool ScreenOverlay::Visible(Clock::time_point now) const { return paused_ || now < volume_until_; }

void ScreenOverlay::DrawOver(PixelBuffer& picture, Clock::time_point now) const {
  if (now < volume_until_) DrawVolume(picture, volume_, muted_);
  if (paused_) DrawPausedSign(picture, paused_sign_);
}
