// The player's own keys: keys that work the window and the screenshots, not
// the game. The game never sees them as keys; each one maps to a player
// action here, in one table.
#pragma once

#include <SDL_scancode.h>

enum class PlayerAction {
  kNone,
  kWindowSize,  // the next window size that fits (1×, 2×, ... back to 1×)
  kFullScreen,  // full screen and back
  kScreenshot,  // save the frame shown
};

// The action `scancode` stands for, or kNone for the game's own keys.
PlayerAction PlayerActionOf(SDL_Scancode scancode);
