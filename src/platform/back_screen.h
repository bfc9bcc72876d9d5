// Drawing onto the back screen: images copied unscaled and clipped, with or
// without the black colour key.
#pragma once

#include "platform/pixel_buffer.h"

// A decoded image. Images from 32-bit files with an alpha channel blend by
// it when drawn with transparency on; all others key out exact black.
struct Image {
  PixelBuffer pixels;
  bool has_alpha = false;
};

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

// Copies `image` with its top-left pixel at (x, y), clipped to `target`; any
// position is safe. Opaque copies every pixel; transparent skips pixels that
// are exactly black (0, 0, 0), or blends by alpha for images that have it.
void DrawImageOnto(PixelBuffer& target, const Image& image, int x, int y, bool transparent);
