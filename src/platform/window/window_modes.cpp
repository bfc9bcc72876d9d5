// Sizing the window by whole numbers, and full screen in step with the
// system.
#include "platform/window/window_modes.h"

#include <algorithm>
#include <string>

#include "platform/drawing/back_screen.h"
#include "platform/log/log.h"
#include "platform/settings/settings.h"
#include "platform/window/desktop_scale.h"
#include "platform/window/page_canvas.h"
#include "platform/window/window_scale.h"

namespace {

std::string SizeText(int scale) {
  return std::to_string(scale) + "x (" + std::to_string(scale * kScreenWidth) + " x " +
         std::to_string(scale * kScreenHeight) + ")";
}

}  // namespace

int WindowModes::LargestThatFits() const {
  if (PageOwnsFullScreen()) {
    WindowRoom page;
    PageSize(page.usable_width, page.usable_height);
    return LargestFittingScale(page, kScreenWidth, kScreenHeight);
  }
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return 1;
  WindowRoom room{usable.w, usable.h};
  // Before the window is shown its frame is not known: none is assumed.
  if (SDL_GetWindowBordersSize(window_, &room.frame_top, &room.frame_left, &room.frame_bottom, &room.frame_right) !=
      0) {
    room.frame_top = room.frame_left = room.frame_bottom = room.frame_right = 0;
  }
  return LargestFittingScale(room, kScreenWidth, kScreenHeight);
}

// The client area N·640 × N·480, centred on the usable desktop.
void WindowModes::ApplyScale() {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  if (width == scale_ * kScreenWidth && height == scale_ * kScreenHeight) return;
  SDL_SetWindowSize(window_, scale_ * kScreenWidth, scale_ * kScreenHeight);
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
}

void WindowModes::SizeBeforeShowing(SDL_Window* window) {
  window_ = window;
  presenter_ = nullptr;
  const int asked = CurrentSettings().window_scale;
  std::string why;
  if (asked > 0) {
    scale_ = asked;
    why = "the settings";
  } else {
    const DesktopScale desktop = DesktopScaleOf(window_);
    scale_ = WholeScale(desktop.scale);
    why = "the desktop's scale: " + desktop.source;
  }
  const int largest = LargestThatFits();
  if (scale_ > largest) {
    why += "; " + std::to_string(scale_) + "x would not fit";
    scale_ = largest;
  }
  LogLine("window size " + SizeText(scale_) + ", from " + why);
  // At 1x the window is left as it was made.
  if (scale_ > 1) ApplyScale();
}

void WindowModes::AfterShowing(WindowPresenter& presenter) {
  presenter_ = &presenter;
  if (const int largest = LargestThatFits(); scale_ > largest) {
    scale_ = largest;
    LogLine("window size " + SizeText(scale_) + ": the larger one would not fit with its frame");
    ApplyScale();
  }
  // A page may go full screen only while it handles the player's input.
  if (CurrentSettings().full_screen && !presenter_->full_screen() && !PageOwnsFullScreen()) {
    presenter_->SetFullScreen(true);
    LogLine("full screen");
  }
}

void WindowModes::ToggleFullScreen() {
  if (!presenter_ || PageOwnsFullScreen()) return;
  const bool full_screen = !presenter_->full_screen();
  presenter_->SetFullScreen(full_screen);
  if (!full_screen) ApplyScale();
  ChangeSettings([full_screen](Settings& settings) { settings.full_screen = full_screen; });
  LogLine(full_screen ? "full screen" : "windowed");
}

void WindowModes::StepWindowSize() {
  if (!presenter_) return;
  scale_ = NextWindowScale(scale_, LargestThatFits());
  const int scale = scale_;
  ChangeSettings([scale](Settings& settings) { settings.window_scale = scale; });
  if (presenter_->full_screen()) {
    LogLine("window size " + SizeText(scale_) + " once out of full screen");
    return;
  }
  ApplyScale();
  LogLine("window size " + SizeText(scale_));
}

bool WindowModes::Follow(const SDL_WindowEvent& event) {
  if (!presenter_) return false;
  switch (event.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      // On a monitor of another scale, that monitor's size, unless the
      // player chose one.
      if (CurrentSettings().window_scale == 0 && !presenter_->full_screen()) {
        const DesktopScale desktop = DesktopScaleOf(window_);
        const int scale = std::min(WholeScale(desktop.scale), LargestThatFits());
        if (scale != scale_) {
          scale_ = scale;
          LogLine("window size " + SizeText(scale_) + " on this display, from " + desktop.source);
          ApplyScale();
        }
      }
      return true;
    default:
      return false;
  }
  return FollowSystem();
}

bool WindowModes::FollowPage() {
  if (!presenter_ || !PageOwnsFullScreen()) return false;
  // A page resized (the browser's window, its full screen coming or going)
  // shows the picture laid out afresh.
  int width = 0;
  int height = 0;
  PageSize(width, height);
  const bool resized = width != page_width_ || height != page_height_;
  page_width_ = width;
  page_height_ = height;
  return FollowSystem() || resized;
}

bool WindowModes::FollowAfterAsking() { return presenter_ && presenter_->AskedChangeDue() && FollowSystem(); }

bool WindowModes::FollowSystem() {
  if (!presenter_->FollowSystem()) return false;
  const bool full_screen = presenter_->full_screen();
  if (PageOwnsFullScreen()) {
    // The page's F11 is the player's choice: remembered as the desktop's is.
    ChangeSettings([full_screen](Settings& settings) { settings.full_screen = full_screen; });
    LogLine(full_screen ? "full screen" : "windowed");
  } else {
    LogLine(full_screen ? "full screen, as the system made it" : "windowed, as the system made it");
  }
  if (!full_screen) ApplyScale();
  return true;
}
