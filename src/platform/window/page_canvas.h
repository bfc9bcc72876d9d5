// Putting the back screen straight into the page's canvas, where the game
// runs in a browser: the bands of rows that changed since the last frame,
// in the canvas's own byte order, each run of them with one putImageData,
// instead of SDL converting the whole picture into its window surface and
// its script copying that into the canvas again.
#pragma once

#include "platform/drawing/pixel_buffer.h"

// Readies `screen` for the canvas: the whole of it when `whole` (the canvas
// holds something else), otherwise what changed since the last upload.
// False where there is no page canvas (the desktop): the window's surface
// is used instead.
bool UploadToPageCanvas(const PixelBuffer& screen, bool whole);

// Puts what the last upload readied into the canvas, 1:1 at its top left.
void ShowOnPageCanvas();
