// The game's icon as the window shows it: square, ARGB, row by row, made at
// build time from the same PNG the desktop entry uses.
#pragma once

#include <cstdint>

extern const int kWindowIconSize;
extern const std::uint32_t kWindowIconPixels[];
