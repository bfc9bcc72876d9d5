// Volume, mute and pause: kept in the settings, shown over the picture.
#include "platform/window/player_choices.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/settings/settings.h"
#include "platform/text/platform_texts.h"
#include "platform/text/translated_text.h"

// Turns the player's volume, mute and pause actions into stored settings, sound and an overlay on
// the picture. Volume and mute are written to the settings first; ApplyVolume and the overlay then
// read them back, so both follow the stored values. Pause is held by the overlay alone. Each
// change raises a flag that ShownPictureChanged reports until the next Compose clears it.
std::string PausedSign(TextLanguage language) {
  const CatalogueEntry* translated = FindTranslation(language, kPausedSign);
  return std::string(translated ? translated->translation : std::string_view(kPausedSign));
}

PlayerChoices::PlayerChoices(std::function<void(int, bool)> apply_volume, std::string paused_sign)
    : apply_volume_(std::move(apply_volume)), overlay_(std::move(paused_sign)) {}

void PlayerChoices::ApplyVolume() const {
  if (apply_volume_) apply_volume_(CurrentSettings().volume, CurrentSettings().mute);
}

bool PlayerChoices::Do(PlayerAction action, Clock::time_point now) {
  switch (action) {
    case PlayerAction::kPause:
      TogglePause();
      return true;
    case PlayerAction::kVolumeDown:
      StepVolume(-1, now);
      return true;
    case PlayerAction::kVolumeUp:
      StepVolume(1, now);
      return true;
    case PlayerAction::kMute:
      ToggleMute(now);
      return true;
    default:
      return false;
  }
}

void PlayerChoices::StepVolume(int steps, Clock::time_point now) {
  // A step from between two steps lands on the next whole step.
  ChangeSettings([steps](Settings& settings) {
    // With steps of 10, 35 goes up to (3 + 1) * 10 = 40 and down to (44 / 10 - 1) * 10 = 30; from
    // 100 up or 0 down, the clamp keeps the value where it is.
    const int from = settings.volume;
    const int to = steps > 0 ? (from / kVolumeStep + steps) * kVolumeStep
                             : ((from + kVolumeStep - 1) / kVolumeStep + steps) * kVolumeStep;
    settings.volume = std::clamp(to, 0, 100);
    settings.mute = false;  // changing the volume means wanting to hear it
  });
  ApplyVolume();
  overlay_.ShowVolume(CurrentSettings().volume, false, now);
  overlay_changed_ = true;
  LogLine("volume " + std::to_string(CurrentSettings().volume));
}

void PlayerChoices::ToggleMute(Clock::time_point now) {
  ChangeSettings([](Settings& settings) { settings.mute = !settings.mute; });
  ApplyVolume();
  overlay_.ShowVolume(CurrentSettings().volume, CurrentSettings().mute, now);
  overlay_changed_ = true;
  LogLine(CurrentSettings().mute ? "muted" : "sound on");
}

void PlayerChoices::TogglePause() {
  overlay_.SetPaused(!overlay_.paused());
  overlay_changed_ = true;
}

const PixelBuffer& PlayerChoices::Compose(const PixelBuffer& screen, Clock::time_point now) {
  // Noted before the early return, so that a frame composed without the overlay also settles
  // ShownPictureChanged.
  volume_shown_ = overlay_.VolumeVisible(now);
  paused_shown_ = overlay_.paused();
  overlay_changed_ = false;
  if (!overlay_.Visible(now)) return screen;
  // Drawing on a copy keeps the game's own frame clean; the returned reference holds this picture
  // only until a later call overwrites it.
  composed_ = screen;
  overlay_.DrawOver(composed_, now);
  return composed_;
}

bool PlayerChoices::ShownPictureChanged(Clock::time_point now) const {
  // The volume display can expire by time alone, with no action to raise the flag, hence the
  // comparison with the last Compose.
  return overlay_changed_ || overlay_.VolumeVisible(now) != volume_shown_ || overlay_.paused() != paused_shown_;
}
