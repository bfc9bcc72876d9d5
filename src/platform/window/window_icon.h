// The icon the window manager shows for the game's window (its title bar,
// the task switcher). On Windows the program's own icon resource does this.
#pragma once

struct SDL_Window;

void SetWindowIcon(SDL_Window* window);
