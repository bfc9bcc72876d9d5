// The window's size and full screen as the player chooses them: the
// whole-number scale the window opens at (the setting, else the desktop's
// scale, lowered until it fits), the window-size key's steps, F11, and
// following the system when something else takes the window in or out of
// full screen. The choices are remembered through the settings.
#pragma once

#include <SDL.h>

#include "platform/window/window_presenter.h"

class WindowModes {
 public:
  // Before the window is shown: sizes it for the display.
  void SizeBeforeShowing(SDL_Window* window);
  // Once it is shown (its frame known) and presented to: lowers the scale if
  // the frame makes it too big, and goes full screen if the settings say so.
  void AfterShowing(WindowPresenter& presenter);

  void ToggleFullScreen();
  void StepWindowSize();

  // True when the picture must be drawn again (the window changed state).
  bool Follow(const SDL_WindowEvent& event);
  // In a browser, whose page tells of its full screen by no event: looked
  // at before each tick.
  bool FollowPage();
  // Once the wait for a change the game asked for is over: the system's
  // last word may have come during the wait (an emulated or busy game reads
  // its events late), so its state is looked at once more. Before each tick.
  bool FollowAfterAsking();

  int scale() const { return scale_; }

 private:
  int LargestThatFits() const;
  void ApplyScale();
  bool FollowSystem();

  SDL_Window* window_ = nullptr;
  WindowPresenter* presenter_ = nullptr;
  int scale_ = 1;
  int page_width_ = 0;  // the page's size in device pixels when last looked at
  int page_height_ = 0;
};
