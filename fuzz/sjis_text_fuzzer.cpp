// Text drawing with any bytes at any position: Shift_JIS splitting, glyph
// lookup and clipping must stay inside the screen whatever they are given,
// in either language, and a text is 8 pixels wide a byte (a two-byte
// character takes a 16-pixel cell).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/drawing/back_screen.h"
#include "platform/drawing/text.h"
#include "platform/text/translated_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static PixelBuffer screen(kScreenWidth, kScreenHeight);
  FuzzedDataProvider input(data, size);
  // Mostly on or near the screen, where glyphs are drawn and clipped; now
  // and then anywhere at all.
  const bool anywhere = input.ConsumeBool();
  const int x = anywhere ? input.ConsumeIntegral<int>() : input.ConsumeIntegralInRange(-40, kScreenWidth + 8);
  const int y = anywhere ? input.ConsumeIntegral<int>() : input.ConsumeIntegralInRange(-20, kScreenHeight + 4);
  const auto colour = input.ConsumeIntegral<std::uint32_t>();
  const std::string text = input.ConsumeRemainingBytesAsString();
  DrawSjisText(screen, x, y, text, colour);
  DrawTextInLanguage(screen, x, y, text, colour, TextLanguage::kEnglish);
  const long long width = SjisTextWidth(text);
  if (width != 8LL * static_cast<long long>(text.size())) __builtin_trap();
  return 0;
}
