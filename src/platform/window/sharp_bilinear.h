// The sharp-bilinear scale: each game pixel first enlarged by a whole
// number (nearest neighbour), then the result smoothed bilinearly to the
// final size, so edges stay crisp and every pixel is the same size. In
// integer arithmetic (weights in 256ths), so a test can compute the same
// picture.
#pragma once

#include <cstdint>

#include "platform/drawing/pixel_buffer.h"

// Fills a `width` × `height` area of 0x00RRGGBB words whose rows start
// `pitch` bytes apart at `out` with `picture` scaled that way.
void SharpBilinear(const PixelBuffer& picture, int prescale, std::uint8_t* out, int pitch, int width, int height);
