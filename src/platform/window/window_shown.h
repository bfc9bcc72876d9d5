// Shows the game's window, waiting only a bounded time for the window
// manager to put it on screen, so a manager that never maps it cannot
// leave the game hanging unseen.
#pragma once

#include <SDL.h>

#include <chrono>
#include <string>

// Shows `window` (created hidden). False, with `why`, when it is still not
// on screen after `limit`.
bool ShowWindowWithin(SDL_Window* window, std::chrono::milliseconds limit, std::string& why);
