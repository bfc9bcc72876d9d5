// Where there is no X (Windows, the browser): the system itself makes
// windows full screen.
#include "platform/window/window_manager.h"

bool WindowManagerCanFullScreen(SDL_Window*) { return true; }

bool WindowShownFullScreen(SDL_Window* window) { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; }
