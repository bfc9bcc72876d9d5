// Putting the back screen straight into the page's canvas, where the game
// runs in a browser: the bands of rows that changed since the last frame,
// in the canvas's own byte order, each run of them with one putImageData,
// instead of SDL converting the whole picture into its window surface and
// its script copying that into the canvas again. Scaled (by whole numbers,
// or sharp-bilinear in full screen), the canvas is drawn from a 640 × 480
// one of the page's that takes those bands.
#pragma once

#include "platform/drawing/pixel_buffer.h"
#include "platform/drawing/screen_damage.h"
#include "platform/window/screen_fit.h"

// Readies `screen` for the canvas: the whole of it when `whole` (the canvas
// holds something else), otherwise what changed since the last upload, found
// among the bands `changed` touches (all bands when it is null). False where
// there is no page canvas (the desktop): the window's surface is used
// instead.
bool UploadToPageCanvas(const PixelBuffer& screen, bool whole, const ScreenDamage* changed);

// Puts what the last upload readied into the canvas, `fit` on a canvas of
// `width` × `height` device pixels (1:1 at its top left, the canvas
// 640 × 480, as the page starts).
void ShowOnPageCanvas(const ScreenFit& fit, int width, int height);

// True where the page itself makes the game full screen (its own F11, the
// browser's Esc): the game follows and never asks.
bool PageOwnsFullScreen();

// Whether the page's canvas is full screen now, whoever made it so.
bool PageShowsFullScreen();

// The page's room in device pixels: the browser's viewport, the whole
// screen while full screen.
void PageSize(int& width, int& height);
