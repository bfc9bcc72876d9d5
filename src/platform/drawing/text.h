// Shift_JIS text in the game's 16-pixel fixed-pitch bitmap font: half-width
// characters take an 8 x 16 cell, full-width ones 16 x 16.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/drawing/pixel_buffer.h"

// Draws one line of Shift_JIS text with the top-left of its first cell at
// (x, y). Only the glyph's set pixels are written, in `colour`, clipped to
// the buffer. A byte from 0x81 to 0x9F or 0xE0 to 0xFC starts a two-byte
// character; every other byte is one character. Blanks only advance the
// pen; no control character is interpreted. A character the font lacks
// advances its cell and draws a hollow box. Gives the part of the buffer
// under the cells the pen passed over: nothing outside it changed.
PixelRect DrawSjisText(PixelBuffer& target, int x, int y, std::string_view sjis, std::uint32_t colour);

// How far DrawSjisText's pen moves over `sjis`: its width in pixels, with
// the characters split the same way.
long long SjisTextWidth(std::string_view sjis);
