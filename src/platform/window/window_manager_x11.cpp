// Under X, a window manager announces on the root window the window states
// it supports; full screen is one of them. Under another video driver (Wayland)
// the system makes windows full screen itself.
#include "platform/window/window_manager.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Whether the atom list `list` on `window` holds `atom`.
bool ListHolds(Display* display, Window window, Atom list, Atom atom) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  const int status =
      XGetWindowProperty(display, window, list, 0, 4096, False, XA_ATOM, &type, &format, &count, &remaining, &data);
  bool found = false;
  if (status == Success && type == XA_ATOM && format == 32 && data != nullptr) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == atom;
  }
  if (data != nullptr) XFree(data);
  return found;
}

}  // namespace

bool WindowManagerCanFullScreen(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* display = info.info.x11.display;
  const Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
  const Atom full_screen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
  if (supported == None || full_screen == None) return false;
  return ListHolds(display, DefaultRootWindow(display), supported, full_screen);
}

// The window manager keeps the window's state in _NET_WM_STATE; SDL's own
// record is not updated when something else changes it (wmctrl, a key of
// the window manager's).
bool WindowShownFullScreen(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  }
  Display* display = info.info.x11.display;
  const Atom state = XInternAtom(display, "_NET_WM_STATE", True);
  const Atom full_screen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
  if (state == None || full_screen == None) return false;
  return ListHolds(display, info.info.x11.window, state, full_screen);
}
