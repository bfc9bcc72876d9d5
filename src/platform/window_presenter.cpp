// The two ways of putting the back screen in the window.
#include "platform/window_presenter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/back_screen.h"

namespace {

std::string Requested() {
  const char* value = SDL_getenv("PELLATINE_PRESENT");
  return value ? value : "";
}

int RefreshRateOf(SDL_Window* window) {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window);
  // A failed lookup gives 0, which IsMultipleOfSixtyHz turns down, so an unknown rate leads to the
  // window surface unless vsync is requested.
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

}  // namespace

bool IsMultipleOfSixtyHz(int refresh_rate) {
  // Without this, 0 Hz would round to the multiple 0 and pass.
  if (refresh_rate < 59) return false;
  // Rounds to the nearest multiple: 119 gives 149 / 60 = 2, so 120, and passes; 144 also gives 120
  // but is 24 away and fails.
  const int nearest = (refresh_rate + 30) / 60 * 60;
  return std::abs(refresh_rate - nearest) <= 1;
}

WindowPresenter::WindowPresenter(SDL_Window* window) : window_(window) {
  const std::string requested = Requested();
  const int refresh_rate = RefreshRateOf(window);
  // A request for vsync skips the rate test; a value other than the two known words leaves the
  // rate to decide.
  const bool want_vsync = requested == "vsync" || (requested != "surface" && IsMultipleOfSixtyHz(refresh_rate));
  const std::string display = "display at " + std::to_string(refresh_rate) + " Hz";
  if (want_vsync && OpenVsyncRenderer()) {
    description_ = display + ": presenting through a vsynced renderer";
  } else {
    description_ = display + ": presenting through the window surface";
  }
}

WindowPresenter::~WindowPresenter() {
  // The texture goes first, because destroying a renderer also frees its textures. The window is
  // left to its owner.
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
}

bool WindowPresenter::OpenVsyncRenderer() {
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  SDL_RendererInfo info;
  // SDL may create a renderer without granting vsync, so the flag is read back.
  if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                                 kScreenHeight);
  }
  if (texture_) return true;
  // On failure both pointers end up null; Upload tests texture_ and Show tests renderer_, so they
  // must agree.
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  return false;
}

void WindowPresenter::Upload(const PixelBuffer& screen) {
  if (!texture_) {
    CopyToWindowSurface(screen);
    return;
  }
  // A null rectangle updates the whole texture, so the screen must hold at least kScreenWidth by
  // kScreenHeight pixels.
  SDL_UpdateTexture(texture_, nullptr, screen.pixels.data(), screen.width * static_cast<int>(sizeof(std::uint32_t)));
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
}

void WindowPresenter::Show() {
  if (renderer_) {
    SDL_RenderPresent(renderer_);
  } else {
    SDL_UpdateWindowSurface(window_);
  }
}

void WindowPresenter::CopyToWindowSurface(const PixelBuffer& screen) {
  // Fetched for each frame, since resizing the window invalidates the old surface.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  // The smaller size keeps the copy inside both buffers, cropping at the right and bottom.
  const int width = std::min(surface->w, screen.width);
  const int height = std::min(surface->h, screen.height);
  SDL_LockSurface(surface);
  const Uint32 format = surface->format->format;
  if (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) {
    // Same layout as ours (the alpha byte is ignored): plain row copies.
    for (int y = 0; y < height; ++y) {
      // Rows are stepped by pitch, which may exceed the width in bytes.
      std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                  &screen.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(screen.width)],
                  static_cast<std::size_t>(width) * sizeof(std::uint32_t));
    }
  } else {
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_ARGB8888, screen.pixels.data(),
                      screen.width * static_cast<int>(sizeof(std::uint32_t)), format, surface->pixels, surface->pitch);
  }
  SDL_UnlockSurface(surface);
}
