// The window's icon from the pixels built into the game: a desktop whose
// window manager knows nothing of the installed icon (a game started from
// its folder) still shows the game's own.
#include <SDL.h>

#include "platform/window/window_icon.h"
#include "platform/window/window_icon_pixels.h"

void SetWindowIcon(SDL_Window* window) {
  // SDL copies the pixels into the window's icon property; the surface only
  // lends them.
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(kWindowIconPixels), kWindowIconSize,
                                         kWindowIconSize, 32, kWindowIconSize * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}
