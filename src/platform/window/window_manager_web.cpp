// In the browser the page itself is full screen or not: its own F11, the
// browser's Esc or its menu change it, and the game follows.
#include "platform/window/window_manager.h"

#include "platform/window/page_canvas.h"

bool WindowManagerCanFullScreen(SDL_Window*) { return true; }

bool WindowShownFullScreen(SDL_Window*) { return PageShowsFullScreen(); }
