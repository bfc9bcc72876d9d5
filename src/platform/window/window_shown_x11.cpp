// Under X, SDL 2 maps a window and then waits, with no time limit, for the
// map to happen; a window manager that is not yet managing windows (busy
// rebuilding its font cache on a fresh system, say) or never maps them
// holds it there for ever. So the game maps its window itself, polls for a
// bounded time, and hands SDL a window that is already mapped, which SDL then
// shows without waiting. Under another video driver (Wayland, the dummy
// one) SDL shows the window as usual.
#include "platform/window/window_shown.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <thread>

namespace {

bool MapAndWaitX11(Display* display, Window window, std::chrono::milliseconds limit) {
  XMapRaised(display, window);
  XFlush(display);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state != IsUnmapped) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

bool ShowWindowWithin(SDL_Window* window, std::chrono::milliseconds limit, std::string& why) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 &&
      !MapAndWaitX11(info.info.x11.display, info.info.x11.window, limit)) {
    why = "the window manager did not show the window within " + std::to_string(limit.count() / 1000) +
          " s (is a window manager running and working on this display?)";
    return false;
  }
  SDL_ShowWindow(window);
  return true;
}
