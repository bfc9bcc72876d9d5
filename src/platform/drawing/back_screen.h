// Drawing onto the back screen: images copied unscaled and clipped, with or
// without the black colour key, and 24-bit BMP rows drawn straight from a
// file's bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/drawing/pixel_buffer.h"

// A decoded image. Images from 32-bit files blend by their fourth byte when
// drawn with transparency on; all others key out exact black.
struct Image {
  PixelBuffer pixels;
  bool has_alpha = false;
};

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

// Rows of 24-bit pixels (blue, green, red) as a BMP file stores them: the
// top row first, each next row `row_step` bytes on (negative for files
// stored bottom row first). Every byte of every row must be readable.
struct Bgr24Rows {
  const std::uint8_t* top_row = nullptr;
  std::ptrdiff_t row_step = 0;
  int width = 0;
  int height = 0;
};

// Copies `image` with its top-left pixel at (x, y), clipped to `target`; any
// position is safe. Opaque copies every pixel; transparent skips pixels that
// are exactly black (0, 0, 0), or blends by alpha for images that have it.
void DrawImageOnto(PixelBuffer& target, const Image& image, int x, int y, bool transparent);
// The same for 24-bit rows, which have no alpha.
void DrawBgr24Onto(PixelBuffer& target, const Bgr24Rows& rows, int x, int y, bool transparent);

// The screen the game draws on. Clearing only notes that the screen is black
// now; the first draw that covers the whole screen writes the black itself
// (a keyed background over black is an opaque copy), and anything else fills
// it first. What the pixels show is always as if the clear had been done.
class BackScreenBuffer {
 public:
  // A black 640 x 480 screen.
  BackScreenBuffer();
  // No pixels yet: the game's screen is allocated when the platform starts,
  // after the decode launcher is forked (pages shared with it would be
  // copied one by one on the first draw).
  struct NoPixelsYet {};
  explicit BackScreenBuffer(NoPixelsYet) {}
  bool HasPixels() const { return !pixels_.pixels.empty(); }

  void Clear() { clear_pending_ = true; }
  // The pixels, with any pending clear done.
  PixelBuffer& Pixels();

  void Draw(const Image& image, int x, int y, bool transparent);
  void Draw(const Bgr24Rows& rows, int x, int y, bool transparent);

 private:
  // Fills a pending clear unless a draw of `width` x `height` at (x, y)
  // covers the whole screen; true when the screen is black under it.
  bool SettleBeforeDrawing(int x, int y, int width, int height);

  PixelBuffer pixels_;
  bool clear_pending_ = false;
};
