// Whole-number scaling of the picture into an output.
#include "platform/window/screen_fit.h"

#include <algorithm>

ScreenFit FitPicture(int output_width, int output_height, int picture_width, int picture_height) {
  ScreenFit fit;
  if (picture_width > 0 && picture_height > 0) {
    // Division rounds down: 1920 × 1080 for 640 × 480 gives min(3, 2) = 2, so the picture is 1280
    // × 960 at x 320, y 60.
    fit.scale = std::max(1, std::min(output_width / picture_width, output_height / picture_height));
  }
  fit.width = picture_width * fit.scale;
  fit.height = picture_height * fit.scale;
  fit.x = (output_width - fit.width) / 2;
  fit.y = (output_height - fit.height) / 2;
  return fit;
}
