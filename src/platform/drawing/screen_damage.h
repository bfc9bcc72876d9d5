// Which parts of a screen changed since some moment: a few rectangles, or,
// past as many as are worth keeping apart, the whole screen. It errs towards
// more: a rectangle may hold pixels that did not change, never the reverse.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "platform/drawing/pixel_buffer.h"

class ScreenDamage {
 public:
  // A battle's frame changes about a dozen places (sprites, shots, texts);
  // past this many, copying the whole screen costs little more.
  static constexpr std::size_t kMaxRects = 32;

  void Add(const PixelRect& rect);
  void Add(const ScreenDamage& other);
  void AddWhole() {
    whole_ = true;
    count_ = 0;
  }
  void Clear() {
    whole_ = false;
    count_ = 0;
  }

  bool empty() const { return !whole_ && count_ == 0; }
  bool whole() const { return whole_; }
  // The changed rectangles, none of them empty; nothing when whole().
  std::span<const PixelRect> rects() const { return {rects_.data(), count_}; }

 private:
  std::array<PixelRect, kMaxRects> rects_{};
  std::size_t count_ = 0;
  bool whole_ = false;
};
