// Whole-number and sharp-bilinear scaling of the picture into an output.
#include "platform/window/screen_fit.h"

#include <algorithm>

// Both fits return a centred rectangle in output pixels. FitFullScreen starts from FitPicture's
// whole-number result and replaces it with an aspect-keeping fill only when the scaling mode and
// the height covered call for it.
ScreenFit FitPicture(int output_width, int output_height, int picture_width, int picture_height) {
  ScreenFit fit;
  // An empty picture keeps scale 1, which avoids dividing by zero.
  if (picture_width > 0 && picture_height > 0) {
    fit.scale = std::max(1, std::min(output_width / picture_width, output_height / picture_height));
  }
  fit.width = picture_width * fit.scale;
  fit.height = picture_height * fit.scale;
  fit.x = (output_width - fit.width) / 2;
  fit.y = (output_height - fit.height) / 2;
  return fit;
}

ScreenFit FitFullScreen(int output_width, int output_height, int picture_width, int picture_height,
                        FullScreenScaling scaling) {
  const ScreenFit whole = FitPicture(output_width, output_height, picture_width, picture_height);
  if (picture_width <= 0 || picture_height <= 0 || output_width <= 0 || output_height <= 0) return whole;
  // Three quarters of the height, or more, is left to whole numbers.
  const bool fills_enough = whole.height * 4 >= output_height * 3;
  // For 640 × 480 under kAuto, 1920 × 1080 gives 960 rows and stays whole; 1366 × 768 gives only
  // 480 and goes on to fill 1024 × 768.
  if (scaling == FullScreenScaling::kWhole || (scaling == FullScreenScaling::kAuto && fills_enough)) return whole;
  ScreenFit fit;
  fit.sharp = true;
  fit.height = output_height;
  // Adding half the divisor rounds to the nearest pixel.
  fit.width = (output_height * picture_width + picture_height / 2) / picture_height;
  if (fit.width > output_width) {
    fit.width = output_width;
    fit.height = (output_width * picture_height + picture_width / 2) / picture_width;
  }
  // Rounds down, but never below 1 when the fill shrinks the picture.
  fit.scale = std::max(1, std::min(fit.width / picture_width, fit.height / picture_height));
  fit.x = (output_width - fit.width) / 2;
  fit.y = (output_height - fit.height) / 2;
  return fit;
}
