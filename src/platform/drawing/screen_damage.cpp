// Keeping the changed rectangles few: one inside another is dropped, and
// past the limit the whole screen counts.
#include "platform/drawing/screen_damage.h"

#include <algorithm>

void ScreenDamage::Add(const PixelRect& rect) {
  if (whole_ || rect.empty()) return;
  const auto kept = rects();
  if (std::any_of(kept.begin(), kept.end(), [&](const PixelRect& old) { return old.contains(rect); })) return;
  // Those the new one covers make room for it.
  count_ = static_cast<std::size_t>(std::remove_if(rects_.begin(), rects_.begin() + static_cast<std::ptrdiff_t>(count_),
                                                   [&](const PixelRect& old) { return rect.contains(old); }) -
                                    rects_.begin());
  if (count_ == kMaxRects) {
    AddWhole();
    return;
  }
  rects_[count_++] = rect;
}

void ScreenDamage::Add(const ScreenDamage& other) {
  if (other.whole()) {
    AddWhole();
    return;
  }
  for (const PixelRect& rect : other.rects()) Add(rect);
}
