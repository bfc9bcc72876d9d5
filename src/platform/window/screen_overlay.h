// What is drawn over the picture the window shows, and never into the back
// screen: the volume for a moment after the player changes it, and a sign
// while the player has paused the game. Screenshots, recordings and
// checksums take the back screen, so they stay the game's frame alone.
#pragma once

#include <chrono>
#include <string>

#include "platform/drawing/pixel_buffer.h"

class ScreenOverlay {
 public:
  using Clock = std::chrono::steady_clock;

  // How long the volume stays on screen after its last change.
  static constexpr std::chrono::milliseconds kVolumeShown{1500};

  // `paused_sign` is the sign's Shift_JIS text, in the player's language.
  explicit ScreenOverlay(std::string paused_sign) : paused_sign_(std::move(paused_sign)) {}

  void ShowVolume(int percent, bool muted, Clock::time_point now);
  void SetPaused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }

  // Whether anything is to be drawn over the picture at `now`, and the volume.
  bool Visible(Clock::time_point now) const;
  bool VolumeVisible(Clock::time_point now) const { return now < volume_until_; }

  // Draws what is visible at `now` over `picture`, a copy of the back screen.
  void DrawOver(PixelBuffer& picture, Clock::time_point now) const;

 private:
  std::string paused_sign_;
  bool paused_ = false;
  int volume_ = 100;
  bool muted_ = false;
  Clock::time_point volume_until_{};
};
