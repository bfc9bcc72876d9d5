// One number for a whole picture, the same on every machine: the replay's
// trace and the play recordings' checkpoints both use it, so a checkpoint's
// screen value can be found in a trace of the same play.
#pragma once

#include <cstdint>

#include "platform/drawing/pixel_buffer.h"

// CRC-32 (zlib's) of the screen's pixels as red, green and blue bytes, row
// by row from the top.
std::uint32_t ScreenChecksum(const PixelBuffer& screen);
