// What the desktop's window manager can do for the game's window.
#pragma once

#include <SDL.h>

// True unless the window manager is known not to make windows full screen
// (an X window manager that does not announce the full-screen state, or no
// window manager at all); elsewhere the system does it itself.
bool WindowManagerCanFullScreen(SDL_Window* window);
