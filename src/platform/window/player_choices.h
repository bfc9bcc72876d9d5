// The player's own choices while playing: the volume and mute (remembered
// in the settings), and the pause, which holds the game as an inactive
// window does. What they show goes over the shown picture only (see
// screen_overlay.h).
#pragma once

#include <chrono>
#include <functional>

#include "platform/drawing/pixel_buffer.h"
#include "platform/input/player_actions.h"
#include "platform/settings/settings.h"
#include "platform/window/screen_overlay.h"

// The paused sign's Shift_JIS text in `language`.
std::string PausedSign(TextLanguage language);

class PlayerChoices {
 public:
  using Clock = ScreenOverlay::Clock;

  // The volume goes up and down in steps of this many points of 100.
  static constexpr int kVolumeStep = 10;
  bool VolumeShown(Clock::time_point now) const { return overlay_.VolumeVisible(now); }

  // `apply_volume` hands the volume to the sound system; `paused_sign` is
  // the sign's Shift_JIS text in the player's language.
  PlayerChoices(std::function<void(int percent, bool muted)> apply_volume, std::string paused_sign);

  // The settings' volume, applied once the sound system is open.
  void ApplyVolume() const;

  // Does `action` if it is the pause, a volume step or mute: false for any
  // other action.
  bool Do(PlayerAction action, Clock::time_point now);

  // The player's keys for each: each change is shown and remembered.
  void StepVolume(int steps, Clock::time_point now);
  void ToggleMute(Clock::time_point now);
  void TogglePause();
  bool paused() const { return overlay_.paused(); }

  // The picture to show for `screen` at `now`: `screen` itself, or a copy
  // with the overlay drawn over it.
  const PixelBuffer& Compose(const PixelBuffer& screen, Clock::time_point now);

  // Whether the picture must be shown again though the game's frame did not
  // change: the overlay came, changed or went since the last Compose.
  // While the volume is shown, a held game looks at this now and then.
  bool ShownPictureChanged(Clock::time_point now) const;

 private:
  std::function<void(int, bool)> apply_volume_;
  ScreenOverlay overlay_;
  PixelBuffer composed_;
  bool volume_shown_ = false;  // at the last Compose
  bool paused_shown_ = false;
  bool overlay_changed_ = false;
};
