// Where there is no X (Windows, the browser), showing a window does not wait
// on a window manager: SDL shows it as usual.
#include "platform/window/window_shown.h"

bool ShowWindowWithin(SDL_Window* window, std::chrono::milliseconds, std::string&) {
  SDL_ShowWindow(window);
  return true;
}
