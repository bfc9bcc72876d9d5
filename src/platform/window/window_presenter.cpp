// The two ways of putting the back screen in the window.
#include "platform/window/window_presenter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/drawing/back_screen.h"
#include "platform/settings/settings.h"
#include "platform/window/page_canvas.h"
#include "platform/window/screen_fit.h"
#include "platform/window/sharp_bilinear.h"
#include "platform/window/window_manager.h"

namespace {

// How long the system may take to carry out a change of full screen before
// its own state counts again (a window manager answers a request late).
constexpr Uint64 kAskedChangeMs = 2000;

ScreenFit FitFor(bool full_screen, int width, int height) {
  return full_screen ? FitFullScreen(width, height, kScreenWidth, kScreenHeight, CurrentSettings().full_screen_scaling)
                     : FitPicture(width, height, kScreenWidth, kScreenHeight);
}

std::string Requested() {
  const char* value = SDL_getenv("PELLATINE_PRESENT");
  return value ? value : "";
}

// Returns 0 when the display or its mode cannot be read, which IsMultipleOfSixtyHz turns down.
int RefreshRateOf(SDL_Window* window) {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

SDL_Rect ToSdlRect(const PixelRect& rect) { return {rect.x, rect.y, rect.width, rect.height}; }

// Each game pixel of `from` (a part of the picture) becomes a scale x scale
// block at its place in `fit`: one output row is built, then copied down for
// the block's other rows. Clipped where the output is smaller than the
// picture.
void ScaleBlocks(const PixelBuffer& screen, SDL_Surface& surface, const ScreenFit& fit, bool same_layout,
                 const PixelRect& from) {
  const int scale = fit.scale;
  const int first_x = std::max(0, fit.x + from.x * scale);
  const int last_x = std::min(surface.w, fit.x + (from.x + from.width) * scale);
  if (first_x >= last_x) return;
  auto* const pixels = static_cast<std::uint8_t*>(surface.pixels);
  for (int y = from.y; y < from.y + from.height; ++y) {
    // The block's output rows that are on the surface.
    const int top = std::max(0, fit.y + y * scale);
    const int bottom = std::min(surface.h, fit.y + (y + 1) * scale);
    if (top >= bottom) continue;
    const std::uint32_t* row = screen.data(0, y);
    auto* const out = reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(top) * surface.pitch);
    int source = (first_x - fit.x) / scale;
    int left_in_block = scale - (first_x - fit.x) % scale;
    for (int x = first_x; x < last_x; ++source) {
      const std::uint32_t pixel =
          same_layout ? row[source]
                      : SDL_MapRGB(surface.format, static_cast<Uint8>(row[source] >> 16),
                                   static_cast<Uint8>(row[source] >> 8), static_cast<Uint8>(row[source]));
      const int run = std::min(left_in_block, last_x - x);
      std::fill_n(out + x, run, pixel);
      x += run;
      left_in_block = scale;
    }
    for (int out_row = top + 1; out_row < bottom; ++out_row) {
      std::memcpy(
          pixels + static_cast<std::ptrdiff_t>(out_row) * surface.pitch + static_cast<std::ptrdiff_t>(first_x) * 4,
          out + first_x, static_cast<std::size_t>(last_x - first_x) * sizeof(std::uint32_t));
    }
  }
}

}  // namespace

bool IsMultipleOfSixtyHz(int refresh_rate) {
  // Without this, an unknown rate of 0 would round to 0 and pass as a multiple.
  if (refresh_rate < 59) return false;
  // Rounds to the nearest multiple and allows 1 Hz either way: 119 gives 120 and passes, 144 gives
  // 120 and fails by 24.
  const int nearest = (refresh_rate + 30) / 60 * 60;
  return std::abs(refresh_rate - nearest) <= 1;
}

WindowPresenter::WindowPresenter(SDL_Window* window) : window_(window) {
  const std::string requested = Requested();
  const int refresh_rate = RefreshRateOf(window);
  // "vsync" asks for the renderer at any refresh rate and "surface" rules it out; any other value,
  // or none, leaves the choice to the display's rate. If the renderer cannot be opened, the window
  // surface is used even when "vsync" was asked for.
  const bool want_vsync = requested == "vsync" || (requested != "surface" && IsMultipleOfSixtyHz(refresh_rate));
  const std::string display = "display at " + std::to_string(refresh_rate) + " Hz";
  if (want_vsync && OpenVsyncRenderer()) {
    description_ = display + ": presenting through a vsynced renderer";
  } else {
    description_ = display + ": presenting through the window surface";
  }
}

WindowPresenter::~WindowPresenter() {
  if (prescaled_) SDL_DestroyTexture(prescaled_);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
}

bool WindowPresenter::OpenVsyncRenderer() {
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  SDL_RendererInfo info;
  if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                                 kScreenHeight);
  }
  if (texture_) {
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    return true;
  }
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  return false;
}

void WindowPresenter::Upload(const PixelBuffer& screen, bool repaint, const ScreenDamage* changed) {
  // In a browser, in its canvas, sized for the window's scale or the page's
  // full screen; a new size takes the whole picture again.
  int width = 0;
  int height = 0;
  if (full_screen_) {
    PageSize(width, height);
  } else {
    SDL_GetWindowSize(window_, &width, &height);
  }
  if (repaint || (changed && changed->whole())) changed = nullptr;
  const bool new_layout = width != page_width_ || height != page_height_;
  on_page_canvas_ = !texture_ && UploadToPageCanvas(screen, repaint || !page_canvas_current_ || new_layout, changed);
  page_canvas_current_ = on_page_canvas_;
  if (on_page_canvas_) {
    page_width_ = width;
    page_height_ = height;
    page_fit_ = FitFor(full_screen_, width, height);
    return;
  }
  if (repaint) painted_surface_ = nullptr;  // the window's borders are lost too
  if (!texture_) {
    CopyToWindowSurface(screen, changed);
    return;
  }
  UpdateTexture(screen, changed);
  RenderPicture();
}

// The texture keeps what it was given (a renderer's reset makes the host
// repaint), so only the changed parts go again.
void WindowPresenter::UpdateTexture(const PixelBuffer& screen, const ScreenDamage* changed) {
  const int pitch = screen.width * static_cast<int>(sizeof(std::uint32_t));
  if (!changed) {
    SDL_UpdateTexture(texture_, nullptr, screen.pixels.data(), pitch);
    return;
  }
  for (const PixelRect& rect : changed->rects()) {
    const SDL_Rect area = ToSdlRect(rect);
    SDL_UpdateTexture(texture_, &area, screen.data(rect.x, rect.y), pitch);
  }
}

// Whole numbers straight from the picture's texture, nearest neighbour; a
// sharp fill through a texture enlarged by the whole number, then smoothed.
void WindowPresenter::RenderPicture() {
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const ScreenFit fit = FitFor(full_screen_, width, height);
  const SDL_Rect to{fit.x, fit.y, fit.width, fit.height};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_Texture* prescaled = fit.sharp ? PrescaledTexture(fit.scale) : nullptr;
  if (prescaled && SDL_SetRenderTarget(renderer_, prescaled) == 0) {
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderCopy(renderer_, prescaled, nullptr, &to);
  } else {
    SDL_RenderCopy(renderer_, texture_, nullptr, &to);
  }
}

SDL_Texture* WindowPresenter::PrescaledTexture(int scale) {
  if (prescaled_ && prescale_ == scale) return prescaled_;
  if (prescaled_) SDL_DestroyTexture(prescaled_);
  prescaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kScreenWidth * scale,
                                 kScreenHeight * scale);
  prescale_ = scale;
  if (prescaled_) SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
  return prescaled_;
}

void WindowPresenter::Show() {
  if (on_page_canvas_) {
    ShowOnPageCanvas(page_fit_, page_width_, page_height_);
  } else if (renderer_) {
    SDL_RenderPresent(renderer_);
  } else if (updated_count_ > 0) {
    // The rest is already on screen: the borders, the parts that did not change.
    SDL_UpdateWindowSurfaceRects(window_, updated_.data(), static_cast<int>(updated_count_));
  } else {
    SDL_UpdateWindowSurface(window_);
  }
}

void WindowPresenter::SetFullScreen(bool full_screen) {
  // The page makes itself full screen (its own F11, Esc): the game only follows.
  if (full_screen == full_screen_ || PageOwnsFullScreen()) return;
  full_screen_ = full_screen;
  asked_until_ = SDL_GetTicks64() + kAskedChangeMs;
  // SDL's own record of the window may be out of date where the system
  // changed it behind SDL's back: brought in line first, or SDL would take
  // the request for one already carried out.
  const bool sdl_full_screen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  if (full_screen) {
    if (sdl_full_screen) SDL_SetWindowFullscreen(window_, 0);
    SDL_GetWindowPosition(window_, &windowed_bounds_.x, &windowed_bounds_.y);
    SDL_GetWindowSize(window_, &windowed_bounds_.w, &windowed_bounds_.h);
    if (!WindowManagerCanFullScreen(window_) || SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
      UseBorderlessStandIn();
    }
  } else if (borderless_stand_in_) {
    SDL_SetWindowSize(window_, windowed_bounds_.w, windowed_bounds_.h);
    SDL_SetWindowPosition(window_, windowed_bounds_.x, windowed_bounds_.y);
    SDL_SetWindowBordered(window_, SDL_TRUE);
    borderless_stand_in_ = false;
  } else {
    if (!sdl_full_screen) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_SetWindowFullscreen(window_, 0);
  }
  painted_surface_ = nullptr;  // the new surface needs its borders painted
  page_canvas_current_ = false;
}

bool WindowPresenter::FollowSystem() {
  // The borderless stand-in is the game's own doing: nothing else changes it.
  if (borderless_stand_in_) {
    asked_until_ = 0;
    return false;
  }
  const bool shown = WindowShownFullScreen(window_);
  if (shown == full_screen_) {
    asked_until_ = 0;
    return false;
  }
  if (asked_until_ != 0 && SDL_GetTicks64() < asked_until_) return false;
  asked_until_ = 0;
  full_screen_ = shown;
  painted_surface_ = nullptr;
  page_canvas_current_ = false;
  return true;
}

void WindowPresenter::UseBorderlessStandIn() {
  SDL_Rect display{};
  if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) != 0) return;
  borderless_stand_in_ = true;
  SDL_SetWindowBordered(window_, SDL_FALSE);
  SDL_SetWindowPosition(window_, display.x, display.y);
  SDL_SetWindowSize(window_, display.w, display.h);
  painted_surface_ = nullptr;
}

void WindowPresenter::UpdateOnly(const SDL_Rect& rect) {
  if (updated_count_ < updated_.size()) {
    updated_[updated_count_++] = rect;
  } else {
    updated_count_ = 0;  // past the limit, all of it
  }
}

void WindowPresenter::CopyToWindowSurface(const PixelBuffer& screen, const ScreenDamage* changed) {
  updated_count_ = 0;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  // The changed parts alone only onto the surface that holds the last upload.
  const bool painted = painted_surface_ == surface && painted_width_ == surface->w && painted_height_ == surface->h;
  if (!painted) changed = nullptr;
  painted_surface_ = surface;
  painted_width_ = surface->w;
  painted_height_ = surface->h;
  if (surface->w != screen.width || surface->h != screen.height) {
    ScaleToWindowSurface(screen, *surface, painted, changed);
    return;
  }
  SDL_LockSurface(surface);
  const Uint32 format = surface->format->format;
  const int row_bytes = screen.width * static_cast<int>(sizeof(std::uint32_t));
  if (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) {
    // Same layout as ours (the alpha byte is ignored): plain row copies.
    auto copy = [&](const PixelRect& rect) {
      for (int y = rect.y; y < rect.y + rect.height; ++y) {
        std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch +
                        static_cast<std::ptrdiff_t>(rect.x) * 4,
                    screen.data(rect.x, y), static_cast<std::size_t>(rect.width) * sizeof(std::uint32_t));
      }
    };
    if (changed) {
      for (const PixelRect& rect : changed->rects()) {
        copy(rect);
        UpdateOnly(ToSdlRect(rect));
      }
    } else {
      copy({0, 0, screen.width, screen.height});
    }
  } else {
    SDL_ConvertPixels(screen.width, screen.height, SDL_PIXELFORMAT_ARGB8888, screen.pixels.data(), row_bytes, format,
                      surface->pixels, surface->pitch);
  }
  SDL_UnlockSurface(surface);
}

void WindowPresenter::ScaleToWindowSurface(const PixelBuffer& screen, SDL_Surface& surface, bool painted,
                                           const ScreenDamage* changed) {
  const ScreenFit fit = FitFor(full_screen_, surface.w, surface.h);
  if (surface.format->BytesPerPixel != 4) {
    // Rare formats: SDL's own nearest-neighbour stretch.
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(screen.pixels.data()), screen.width, screen.height, 32,
        screen.width * static_cast<int>(sizeof(std::uint32_t)), SDL_PIXELFORMAT_ARGB8888);
    if (!picture) return;
    SDL_FillRect(&surface, nullptr, SDL_MapRGB(surface.format, 0, 0, 0));
    SDL_Rect to{fit.x, fit.y, fit.width, fit.height};
    SDL_BlitScaled(picture, nullptr, &surface, &to);
    SDL_FreeSurface(picture);
    return;
  }
  SDL_LockSurface(&surface);
  // The first upload to a surface carries its borders too.
  if (!painted) SDL_FillRect(&surface, nullptr, SDL_MapRGB(surface.format, 0, 0, 0));
  SDL_Rect picture_rect{fit.x, fit.y, fit.width, fit.height};
  const SDL_Rect whole{0, 0, surface.w, surface.h};
  SDL_IntersectRect(&picture_rect, &whole, &picture_rect);
  const Uint32 format = surface.format->format;
  const bool same_layout = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
  // A sharp fill always lies inside its output.
  const bool inside = picture_rect.w == fit.width && picture_rect.h == fit.height;
  if (fit.sharp && same_layout && inside) {
    SharpBilinear(screen, fit.scale,
                  static_cast<std::uint8_t*>(surface.pixels) + static_cast<std::ptrdiff_t>(fit.y) * surface.pitch +
                      static_cast<std::ptrdiff_t>(fit.x) * 4,
                  surface.pitch, fit.width, fit.height);
    SDL_UnlockSurface(&surface);
    if (painted) UpdateOnly(picture_rect);
    return;
  }
  if (!changed) {
    ScaleBlocks(screen, surface, fit, same_layout, {0, 0, screen.width, screen.height});
    if (painted) UpdateOnly(picture_rect);
  } else {
    for (const PixelRect& rect : changed->rects()) {
      SDL_Rect out{fit.x + rect.x * fit.scale, fit.y + rect.y * fit.scale, rect.width * fit.scale,
                   rect.height * fit.scale};
      if (!SDL_IntersectRect(&out, &whole, &out)) continue;
      ScaleBlocks(screen, surface, fit, same_layout, rect);
      UpdateOnly(out);
    }
  }
  SDL_UnlockSurface(&surface);
}
