// Putting the back screen straight into the page's canvas, where the game
// runs in a browser: one pass into the canvas's own byte order and one
// putImageData, instead of SDL converting the picture into its window
// surface and its script copying that into the canvas again.
#pragma once

#include "platform/drawing/pixel_buffer.h"

// Readies `screen` for the canvas. False where there is no page canvas
// (the desktop): the window's surface is used instead.
bool UploadToPageCanvas(const PixelBuffer& screen);

// Puts the picture last uploaded into the canvas, 1:1 at its top left.
void ShowOnPageCanvas();
