// Where the 640 × 480 picture goes on a larger output (full screen): the
// largest whole-number scale that fits, centred, so every game pixel becomes
// a sharp square block and the rest is black border.
#pragma once

struct ScreenFit {
  int scale = 1;
  int x = 0;  // top-left of the scaled picture on the output; negative when
  int y = 0;  // the output is smaller than the picture (its middle shows)
  int width = 0;
  int height = 0;
};

// Never a scale below 1: an output smaller than the picture shows it 1:1,
// centred and clipped.
ScreenFit FitPicture(int output_width, int output_height, int picture_width, int picture_height);
