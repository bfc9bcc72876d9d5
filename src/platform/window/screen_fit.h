// Where the 640 × 480 picture goes on a larger output. In a window, and in
// full screen by whole numbers: the largest whole-number scale that fits,
// centred, so every game pixel becomes a sharp square block and the rest is
// black border. In full screen where a whole number would leave too much of
// the screen black: the height filled, 4:3, by a sharp-bilinear scale.
#pragma once

#include "platform/settings/settings.h"

struct ScreenFit {
  int scale = 1;  // whole-number scale; for a sharp fill, the enlargement before smoothing
  int x = 0;      // top-left of the scaled picture on the output; negative when
  int y = 0;      // the output is smaller than the picture (its middle shows)
  int width = 0;
  int height = 0;
  bool sharp = false;  // enlarged by `scale`, then smoothed to width × height
};

// Never a scale below 1: an output smaller than the picture shows it 1:1,
// centred and clipped.
ScreenFit FitPicture(int output_width, int output_height, int picture_width, int picture_height);

// Full screen: `kWhole` is FitPicture; `kSharp` fills the height (or the
// width, on an output narrower than the picture's shape) keeping the
// picture's shape; `kAuto` is whole while that fills at least three quarters
// of the output's height, sharp below that.
ScreenFit FitFullScreen(int output_width, int output_height, int picture_width, int picture_height,
                        FullScreenScaling scaling);
