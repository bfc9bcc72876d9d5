// The window's whole-number scale N (each game pixel N × N screen pixels, a
// client area of N·640 × N·480): the desktop's own scale rounded, lowered
// until the window with its frame fits the usable desktop, and the steps of
// the window-size key. Plain arithmetic, apart from the desktop.
#pragma once

#include <string>

// The desktop's scale as X resources state it (`Xft.dpi: 192` is 2), or 0
// where they name no Xft.dpi (or a value that is not a positive number).
double ScaleFromXResources(const std::string& resources);

// GDK_SCALE's value (a positive whole number), or 0 when absent or bad.
double ScaleFromGdkScale(const char* value);

// A desktop scale rounded to the nearest whole number (1.5 gives 2), at
// least 1; a scale that is not a number gives 1.
int WholeScale(double desktop_scale);

// Room for the window: the usable desktop, and the frame the window manager
// puts around the client area.
struct WindowRoom {
  int usable_width = 0;
  int usable_height = 0;
  int frame_left = 0;
  int frame_right = 0;
  int frame_top = 0;
  int frame_bottom = 0;
};

// The largest N whose window, frame included, fits `room`; at least 1.
int LargestFittingScale(const WindowRoom& room, int picture_width, int picture_height);

// The window-size key's next step: N + 1 while that fits, else back to 1.
int NextWindowScale(int current, int largest);
