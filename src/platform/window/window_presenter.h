// Shows the back screen in the window, 1:1 (or scaled up in full screen). Where the display refreshes at
// a multiple of 60 Hz, through a renderer that waits for the vertical blank,
// so frames never tear; elsewhere (virtual displays report 0 Hz, others odd
// rates) by copying into the window's own surface, or in a browser straight
// into the page's canvas. The flip's own clock sets the pace either way.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/drawing/pixel_buffer.h"

class WindowPresenter {
 public:
  // Chooses the way for `window`'s display; PELLATINE_PRESENT=surface or
  // =vsync forces one.
  explicit WindowPresenter(SDL_Window* window);
  ~WindowPresenter();
  WindowPresenter(const WindowPresenter&) = delete;
  WindowPresenter& operator=(const WindowPresenter&) = delete;

  // Hands the picture over; Show then puts it on screen. With `repaint`, the
  // window lost what it showed (resized, exposed), so all of it is put again.
  void Upload(const PixelBuffer& screen, bool repaint);
  void Show();

  // What was chosen and why, for the log.
  const std::string& description() const { return description_; }

  // The window covers its display with the picture scaled by the largest
  // whole number that fits, sharp and centred on black; or is back to
  // 640 × 480. Where the window manager cannot make a window full screen,
  // a borderless window covering the display stands in.
  void SetFullScreen(bool full_screen);
  bool full_screen() const { return full_screen_; }

 private:
  bool OpenVsyncRenderer();
  void CopyToWindowSurface(const PixelBuffer& screen);
  void ScaleToWindowSurface(const PixelBuffer& screen, SDL_Surface& surface);
  void UseBorderlessStandIn();

  SDL_Window* window_;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::string description_;
  bool full_screen_ = false;
  bool borderless_stand_in_ = false;
  SDL_Rect windowed_bounds_{};
  // The surface whose borders were last painted black, and its size.
  SDL_Surface* bordered_surface_ = nullptr;
  int bordered_width_ = 0;
  int bordered_height_ = 0;
  bool picture_only_ = false;         // Show updates only picture_rect_
  bool on_page_canvas_ = false;       // Upload put the picture aside for the page's canvas
  bool page_canvas_current_ = false;  // the page's canvas shows the last upload, not another picture
  SDL_Rect picture_rect_{};
};

// True for refresh rates within 1 Hz of a multiple of 60 (59.94 Hz is
// reported as 59 or 60).
bool IsMultipleOfSixtyHz(int refresh_rate);
