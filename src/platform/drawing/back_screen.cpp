// Clipped image copies: the one drawing primitive every sprite and
// background goes through, for decoded images and for 24-bit rows read
// straight from a file.
#include "platform/drawing/back_screen.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

#include "platform/files/prefault.h"

namespace {

static_assert(std::endian::native == std::endian::little, "BMP rows are unpacked with little-endian loads");

constexpr std::uint32_t kRgbBits = 0x00FFFFFFu;

std::uint32_t Blend(std::uint32_t src, std::uint32_t dst) {
  const std::uint32_t a = src >> 24;
  if (a == 0xFF) return src | kOpaque;
  if (a == 0) return dst;
  auto channel = [&](int shift) {
    const std::uint32_t s = (src >> shift) & 0xFF;
    const std::uint32_t d = (dst >> shift) & 0xFF;
    return ((s * a + d * (255 - a) + 127) / 255) << shift;
  };
  return kOpaque | channel(16) | channel(8) | channel(0);
}

// The part of a `width` x `height` source placed at (x, y) that lands on
// the target, and where that part starts in the source.
struct Clipped {
  int left = 0, top = 0;     // on the target
  int src_x = 0, src_y = 0;  // the same point in the source
  int width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
};

Clipped Clip(const PixelBuffer& target, int x, int y, int width, int height) {
  const PixelRect on = ClipRect(x, y, width, height, target.width, target.height);
  if (on.empty()) return {};
  // Inside the source, so these fit its int sizes.
  return {on.x,
          on.y,
          static_cast<int>(on.x - static_cast<long long>(x)),
          static_cast<int>(on.y - static_cast<long long>(y)),
          on.width,
          on.height};
}

std::uint32_t Load32(const std::uint8_t* bytes) {
  std::uint32_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// Hands `put` each pixel of a 24-bit row as 0x00RRGGBB. Four pixels are
// twelve bytes, taken as three whole 32-bit loads; a row's last few pixels
// are read byte by byte so nothing past the row is touched.
template <typename Put>
void UnpackBgr24(const std::uint8_t* in, int count, Put put) {
  int i = 0;
  for (; i + 4 <= count; i += 4, in += 12) {
    const std::uint32_t a = Load32(in);
    const std::uint32_t b = Load32(in + 4);
    const std::uint32_t c = Load32(in + 8);
    put(i, a & kRgbBits);
    put(i + 1, (a >> 24) | ((b & 0xFFFFu) << 8));
    put(i + 2, (b >> 16) | ((c & 0xFFu) << 16));
    put(i + 3, c >> 8);
  }
  for (; i < count; ++i, in += 3) put(i, in[0] | (in[1] << 8) | (static_cast<std::uint32_t>(in[2]) << 16));
}

// Four pixels a step, so that the compiler copies them as one vector at -O2
// too (the background's decoded picture is copied whole on every tick).
void CopyRow(std::uint32_t* __restrict to, const std::uint32_t* __restrict from, int width) {
  int i = 0;
  for (; i + 4 <= width; i += 4) {
    to[i] = from[i] | kOpaque;
    to[i + 1] = from[i + 1] | kOpaque;
    to[i + 2] = from[i + 2] | kOpaque;
    to[i + 3] = from[i + 3] | kOpaque;
  }
  for (; i < width; ++i) to[i] = from[i] | kOpaque;
}

void KeyedCopyRow(std::uint32_t* to, const std::uint32_t* from, int width) {
  // Written as a select rather than a branch, so the compiler can vectorise it.
  for (int i = 0; i < width; ++i) to[i] = (from[i] & kRgbBits) != 0 ? from[i] | kOpaque : to[i];
}

void BlendRow(std::uint32_t* to, const std::uint32_t* from, int width) {
  for (int i = 0; i < width; ++i) to[i] = Blend(from[i], to[i]);
}

// How rows land on the target: every pixel, or all but exact black.
enum class Copy { kOpaque, kKeyed };

void DrawImageRows(PixelBuffer& target, const Image& image, int x, int y, bool transparent, Copy keyed_copy) {
  const PixelBuffer& src = image.pixels;
  const Clipped clip = Clip(target, x, y, src.width, src.height);
  if (clip.empty()) return;
  for (int row = 0; row < clip.height; ++row) {
    const std::uint32_t* from = &src.pixels[static_cast<std::size_t>(clip.src_y + row) * src.width + clip.src_x];
    std::uint32_t* to = &target.at(clip.left, clip.top + row);
    if (!transparent) {
      CopyRow(to, from, clip.width);
    } else if (image.has_alpha) {
      BlendRow(to, from, clip.width);
    } else if (keyed_copy == Copy::kOpaque) {
      CopyRow(to, from, clip.width);
    } else {
      KeyedCopyRow(to, from, clip.width);
    }
  }
}

void DrawBgr24Rows(PixelBuffer& target, const Bgr24Rows& rows, int x, int y, Copy copy) {
  const Clipped clip = Clip(target, x, y, rows.width, rows.height);
  if (clip.empty()) return;
  for (int row = 0; row < clip.height; ++row) {
    const std::uint8_t* in = rows.top_row + (clip.src_y + row) * rows.row_step + clip.src_x * std::ptrdiff_t{3};
    std::uint32_t* to = &target.at(clip.left, clip.top + row);
    if (copy == Copy::kOpaque) {
      UnpackBgr24(in, clip.width, [to](int i, std::uint32_t rgb) { to[i] = kOpaque | rgb; });
    } else {
      UnpackBgr24(in, clip.width, [to](int i, std::uint32_t rgb) { to[i] = rgb != 0 ? kOpaque | rgb : to[i]; });
    }
  }
}

}  // namespace

void DrawImageOnto(PixelBuffer& target, const Image& image, int x, int y, bool transparent) {
  DrawImageRows(target, image, x, y, transparent, Copy::kKeyed);
}

void DrawBgr24Onto(PixelBuffer& target, const Bgr24Rows& rows, int x, int y, bool transparent) {
  DrawBgr24Rows(target, rows, x, y, transparent ? Copy::kKeyed : Copy::kOpaque);
}

BackScreenBuffer::BackScreenBuffer() {
  const std::size_t count = std::size_t{kScreenWidth} * kScreenHeight;
  pixels_.width = kScreenWidth;
  pixels_.height = kScreenHeight;
  pixels_.pixels.reserve(count);
  PrefaultForWriting(pixels_.pixels.data(), count * sizeof(std::uint32_t));
  pixels_.pixels.assign(count, kBlack);
  since_shown_.AddWhole();
}

const PixelBuffer& BackScreenBuffer::Pixels() {
  Settle();
  return pixels_;
}

void BackScreenBuffer::Settle() {
  if (!clear_pending_) return;
  clear_pending_ = false;
  std::fill(pixels_.pixels.begin(), pixels_.pixels.end(), kBlack);
  NoteAllChanged();
}

void BackScreenBuffer::Fill(std::uint32_t colour) {
  clear_pending_ = false;
  std::fill(pixels_.pixels.begin(), pixels_.pixels.end(), colour);
  NoteAllChanged();
}

void BackScreenBuffer::NoteChanged(const PixelRect& changed) {
  // Only what lies on the screen is ever put back or shown.
  const PixelRect rect = ClipRect(changed.x, changed.y, changed.width, changed.height, pixels_.width, pixels_.height);
  if (rect.width == pixels_.width && rect.height == pixels_.height) {
    NoteAllChanged();
    return;
  }
  since_shown_.Add(rect);
  if (kept_version_ == 0) return;
  since_kept_.Add(rect);
  if (since_kept_.whole()) kept_version_ = 0;  // putting it all back is a whole draw
}

void BackScreenBuffer::NoteAllChanged() {
  since_shown_.AddWhole();
  kept_version_ = 0;
}

ScreenDamage BackScreenBuffer::TakeChanged() {
  Settle();
  ScreenDamage changed = since_shown_;
  since_shown_.Clear();
  return changed;
}

bool BackScreenBuffer::SettleBeforeDrawing(int x, int y, int width, int height) {
  const bool covers = x <= 0 && y <= 0 && static_cast<long long>(x) + width >= pixels_.width &&
                      static_cast<long long>(y) + height >= pixels_.height;
  if (clear_pending_ && covers) {
    // The draw writes every pixel: black wherever the key would skip one.
    clear_pending_ = false;
    return true;
  }
  Settle();
  return false;
}

void BackScreenBuffer::Draw(const Image& image, int x, int y, bool transparent) {
  DrawImage(image, 0, x, y, transparent);
}

void BackScreenBuffer::DrawKept(const Image& picture, std::uint64_t version, int x, int y, bool transparent) {
  DrawImage(picture, version, x, y, transparent);
}

void BackScreenBuffer::DrawImage(const Image& image, std::uint64_t version, int x, int y, bool transparent) {
  const PixelRect area = ClipRect(x, y, image.pixels.width, image.pixels.height, pixels_.width, pixels_.height);
  if (transparent && image.has_alpha) {
    Settle();
    DrawImageRows(pixels_, image, x, y, transparent, Copy::kKeyed);
    NoteChanged(area);
    return;
  }
  const bool black_under = SettleBeforeDrawing(x, y, image.pixels.width, image.pixels.height);
  // Every pixel of the screen comes from the image: the screen is the image.
  const bool whole_copy = area.width == pixels_.width && area.height == pixels_.height && (!transparent || black_under);
  if (whole_copy && version != 0 && version == kept_version_ && x == kept_x_ && y == kept_y_) {
    PutBack(image);
    return;
  }
  DrawImageRows(pixels_, image, x, y, transparent, black_under ? Copy::kOpaque : Copy::kKeyed);
  if (!whole_copy) {
    NoteChanged(area);
    return;
  }
  NoteAllChanged();
  kept_version_ = version;
  kept_x_ = x;
  kept_y_ = y;
  since_kept_.Clear();
}

void BackScreenBuffer::PutBack(const Image& picture) {
  for (const PixelRect& rect : since_kept_.rects()) {
    for (int row = rect.y; row < rect.y + rect.height; ++row) {
      CopyRow(&pixels_.at(rect.x, row), picture.pixels.data(rect.x - kept_x_, row - kept_y_), rect.width);
    }
  }
  since_shown_.Add(since_kept_);
  since_kept_.Clear();
}

void BackScreenBuffer::Draw(const Bgr24Rows& rows, int x, int y, bool transparent) {
  const bool black_under = SettleBeforeDrawing(x, y, rows.width, rows.height);
  DrawBgr24Rows(pixels_, rows, x, y, (transparent && !black_under) ? Copy::kKeyed : Copy::kOpaque);
  NoteChanged(ClipRect(x, y, rows.width, rows.height, pixels_.width, pixels_.height));
}

std::uint64_t NewPictureVersion() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}
