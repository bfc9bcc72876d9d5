// Drawing onto the back screen: images copied unscaled and clipped, with or
// without the black colour key, and 24-bit BMP rows drawn straight from a
// file's bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/drawing/pixel_buffer.h"
#include "platform/drawing/screen_damage.h"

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
//
// It also keeps which parts changed: since they were last shown (so only
// those go to the window), and since a kept picture last covered the whole
// screen (so drawing that picture there again puts back only what was drawn
// over it, and the pixels come out as a whole copy would leave them).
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
  const PixelBuffer& Pixels();
  // Every pixel set to `colour`.
  void Fill(std::uint32_t colour);

  void Draw(const Image& image, int x, int y, bool transparent);
  void Draw(const Bgr24Rows& rows, int x, int y, bool transparent);
  // A picture whose pixels stay as they are for as long as `version` (see
  // NewPictureVersion) does, drawn as Draw draws it.
  void DrawKept(const Image& picture, std::uint64_t version, int x, int y, bool transparent);
  // Any other drawing: `draw` is handed the pixels and returns the rectangle
  // it changed on them.
  template <typename DrawOnPixels>
  void DrawWith(DrawOnPixels draw) {
    Settle();
    NoteChanged(draw(pixels_));
  }

  // What changed since the last call; the next call starts afresh.
  ScreenDamage TakeChanged();

 private:
  void DrawImage(const Image& image, std::uint64_t version, int x, int y, bool transparent);
  // Fills a pending clear unless a draw of `width` x `height` at (x, y)
  // covers the whole screen; true when the screen is black under it.
  bool SettleBeforeDrawing(int x, int y, int width, int height);
  void Settle();
  void NoteChanged(const PixelRect& changed);
  void NoteAllChanged();
  // Puts the kept picture back where anything was drawn over it.
  void PutBack(const Image& picture);

  PixelBuffer pixels_;
  bool clear_pending_ = false;
  ScreenDamage since_shown_;
  // The kept picture the pixels show (version 0: none), at (kept_x_,
  // kept_y_), but for what was drawn over it since.
  std::uint64_t kept_version_ = 0;
  int kept_x_ = 0;
  int kept_y_ = 0;
  ScreenDamage since_kept_;
};

// A version no picture has had before (never 0), for a picture just decoded.
std::uint64_t NewPictureVersion();
