// On Windows the DPI of the monitor the window is on: the program declares
// itself per-monitor DPI aware in its manifest, so the system tells it the
// real DPI and never stretches its window. GetDpiForWindow (Windows 10
// 1607 and later) is looked up at run time; before it, the desktop's DPI.
#include "platform/window/desktop_scale.h"

#include <SDL_syswm.h>
#include <windows.h>

#include <string>

namespace {

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);

UINT SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : 96u;
}

}  // namespace

DesktopScale DesktopScaleOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  HWND hwnd =
      SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_WINDOWS ? info.info.win.window : nullptr;
  const auto get_dpi = reinterpret_cast<GetDpiForWindowFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (hwnd && get_dpi) {
    if (const UINT dpi = get_dpi(hwnd); dpi > 0) return {dpi / 96.0, "monitor DPI " + std::to_string(dpi)};
  }
  const UINT dpi = SystemDpi();
  return {dpi / 96.0, "desktop DPI " + std::to_string(dpi)};
}
