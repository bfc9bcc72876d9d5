// Shows the back screen in the window, scaled by the window's whole number
// (1:1 at 640 × 480), or in full screen as the settings choose. Where the display refreshes at
// a multiple of 60 Hz, through a renderer that waits for the vertical blank,
// so frames never tear; elsewhere (virtual displays report 0 Hz, others odd
// rates) by copying into the window's own surface, or in a browser straight
// into the page's canvas. The flip's own clock sets the pace either way.
#pragma once

#include <SDL.h>

#include <array>
#include <cstddef>
#include <string>

#include "platform/drawing/pixel_buffer.h"
#include "platform/drawing/screen_damage.h"
#include "platform/window/screen_fit.h"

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
  // With `changed`, the picture differs from the last one handed over only
  // there, so only that part goes again where the last one is still held.
  void Upload(const PixelBuffer& screen, bool repaint, const ScreenDamage* changed = nullptr);
  void Show();

  // What was chosen and why, for the log.
  const std::string& description() const { return description_; }

  // The window covers its display with the picture scaled as the settings'
  // full-screen scaling says, centred on black; or is back to its windowed
  // size. Where the window manager cannot make a window full screen, a
  // borderless window covering the display stands in.
  void SetFullScreen(bool full_screen);
  bool full_screen() const { return full_screen_; }

  // Takes the window's real state as the game's, when the system (the
  // window manager, the browser) took it in or out of full screen; true if
  // that changed the game's. A change the game asked for is waited for a
  // while before the real state counts.
  bool FollowSystem();
  // The wait for a change the game asked for is over, and the real state
  // has not been looked at since.
  bool AskedChangeDue() const { return asked_until_ != 0 && SDL_GetTicks64() >= asked_until_; }

 private:
  bool OpenVsyncRenderer();
  void UpdateTexture(const PixelBuffer& screen, const ScreenDamage* changed);
  void CopyToWindowSurface(const PixelBuffer& screen, const ScreenDamage* changed);
  void ScaleToWindowSurface(const PixelBuffer& screen, SDL_Surface& surface, bool painted, const ScreenDamage* changed);
  void UpdateOnly(const SDL_Rect& rect);
  void UseBorderlessStandIn();
  void RenderPicture();
  SDL_Texture* PrescaledTexture(int scale);

  SDL_Window* window_;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Texture* prescaled_ = nullptr;  // for a sharp-bilinear full screen
  int prescale_ = 0;
  std::string description_;
  bool full_screen_ = false;
  bool borderless_stand_in_ = false;
  Uint64 asked_until_ = 0;  // until then, the system may still be carrying out the last change asked for
  SDL_Rect windowed_bounds_{};
  // The surface that holds the last upload whole (its borders painted
  // black too), and its size.
  SDL_Surface* painted_surface_ = nullptr;
  int painted_width_ = 0;
  int painted_height_ = 0;
  // What Show updates of the window surface: all of it when none.
  std::array<SDL_Rect, ScreenDamage::kMaxRects> updated_{};
  std::size_t updated_count_ = 0;
  bool on_page_canvas_ = false;       // Upload put the picture aside for the page's canvas
  bool page_canvas_current_ = false;  // the page's canvas shows the last upload, not another picture
  ScreenFit page_fit_;                // where the picture goes on the page's canvas, and its size
  int page_width_ = 0;
  int page_height_ = 0;
};

// True for refresh rates within 1 Hz of a multiple of 60 (59.94 Hz is
// reported as 59 or 60).
bool IsMultipleOfSixtyHz(int refresh_rate);
