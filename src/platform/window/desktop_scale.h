// The desktop's own scale for the window's display, as the desktop states
// it: 1 at 96 DPI, 2 at 192, 1.5 at 144. What the window's default size
// follows.
#pragma once

#include <SDL.h>

#include <string>

struct DesktopScale {
  double scale = 1;
  std::string source;  // where it came from, for the log ("Xft.dpi 192")
};

DesktopScale DesktopScaleOf(SDL_Window* window);
