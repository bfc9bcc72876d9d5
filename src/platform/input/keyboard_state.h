// The keyboard as the game reads it: which DirectInput scan codes count as
// held this tick. Keys, controllers and both hosts fill it in.
#pragma once

#include <array>

// DirectInput scan codes run from 0 to 255.
inline constexpr int kScanCodeCount = 256;

using KeyboardState = std::array<bool, kScanCodeCount>;
