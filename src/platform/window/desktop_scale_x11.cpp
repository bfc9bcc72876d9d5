// Under X the desktop states its scale in the root window's resources
// (RESOURCE_MANAGER), where GNOME, KDE and Xfce set Xft.dpi from their
// scaling setting; else GDK_SCALE. Read afresh from the property, not from
// the copy Xlib took when the display was opened. Under Wayland SDL 2 names
// no output scale for a window that is not high-DPI aware: the compositor
// itself enlarges such a window by its output's scale, so the game's own
// scale stays 1 there.
#include "platform/window/desktop_scale.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>

#include "platform/window/window_scale.h"

namespace {

std::string RootResources(Display* display) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, 0, 1 << 16, False,
                                        XA_STRING, &type, &format, &count, &remaining, &data);
  std::string resources;
  if (status == Success && type == XA_STRING && format == 8 && data != nullptr) {
    resources.assign(reinterpret_cast<const char*>(data), count);
  }
  if (data != nullptr) XFree(data);
  return resources;
}

}  // namespace

DesktopScale DesktopScaleOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    return {1, "the compositor's own (no scale of the game's)"};
  }
  const std::string resources = RootResources(info.info.x11.display);
  if (const double scale = ScaleFromXResources(resources); scale > 0) {
    return {scale, "Xft.dpi " + std::to_string(static_cast<int>(scale * 96 + 0.5))};
  }
  const char* gdk = SDL_getenv("GDK_SCALE");
  if (const double scale = ScaleFromGdkScale(gdk); scale > 0) return {scale, std::string("GDK_SCALE ") + gdk};
  return {1, "no Xft.dpi or GDK_SCALE"};
}
