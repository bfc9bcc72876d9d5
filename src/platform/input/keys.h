// The game reads keys by their DirectInput scan codes; SDL reports its own
// scancodes. This maps between the two for the whole standard keyboard.
#pragma once

#include <SDL_scancode.h>

#include "platform/input/keyboard_state.h"

// The DirectInput scan code of an SDL scancode, or -1 for keys without one.
int ScanCodeFromSdl(SDL_Scancode sdl);

// The SDL scancode of a DirectInput scan code, or SDL_SCANCODE_UNKNOWN.
SDL_Scancode SdlFromScanCode(int scan_code);
