// Shows the back screen in the window, 1:1. Where the display refreshes at
// a multiple of 60 Hz, through a renderer that waits for the vertical blank,
// so frames never tear; elsewhere (virtual displays report 0 Hz, others odd
// rates) by copying into the window's own surface. The flip's own clock sets
// the pace either way.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/pixel_buffer.h"

class WindowPresenter {
 public:
  // Chooses the way for `window`'s display; PELLATINE_PRESENT=surface or
  // =vsync forces one.
  explicit WindowPresenter(SDL_Window* window);
  ~WindowPresenter();
  WindowPresenter(const WindowPresenter&) = delete;
  WindowPresenter& operator=(const WindowPresenter&) = delete;

  // Hands the picture over; Show then puts it on screen.
  void Upload(const PixelBuffer& screen);
  void Show();

  // What was chosen and why, for the log.
  const std::string& description() const { return description_; }

 private:
  bool OpenVsyncRenderer();
  void CopyToWindowSurface(const PixelBuffer& screen);

  SDL_Window* window_;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::string description_;
};

// True for refresh rates within 1 Hz of a multiple of 60 (59.94 Hz is
// reported as 59 or 60).
bool IsMultipleOfSixtyHz(int refresh_rate);
