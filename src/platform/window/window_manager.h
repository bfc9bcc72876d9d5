// What the desktop's window manager can do for the game's window.
#pragma once

#include <SDL.h>

// True unless the window manager is known not to make windows full screen
// (an X window manager that does not announce the full-screen state, or no
// window manager at all); elsewhere the system does it itself.
bool WindowManagerCanFullScreen(SDL_Window* window);

// Whether the window is full screen on the display now, whoever made it so:
// where the window manager keeps the window's state (X), what it says;
// elsewhere SDL's record, which follows the system.
bool WindowShownFullScreen(SDL_Window* window);
