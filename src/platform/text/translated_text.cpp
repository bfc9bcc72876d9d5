// Looking a text up in the catalogue and drawing its translation where the
// original stood.
#include "platform/text/translated_text.h"

#include <cstdio>
#include <string>

#include "platform/drawing/text.h"

namespace {

// DrawFormattedText's buffer, as the game's library had it.
constexpr std::size_t kFormattedTextBytes = 2048;

std::string Formatted(const char* format, std::va_list args) {
  char buffer[kFormattedTextBytes];
  std::vsnprintf(buffer, sizeof buffer, format, args);
  return buffer;
}

}  // namespace

const CatalogueEntry* FindTranslation(TextLanguage language, std::string_view original) {
  if (language == TextLanguage::kJapanese) return nullptr;
  for (const CatalogueEntry& entry : Catalogue(language)) {
    if (entry.original == original) return &entry;
  }
  return nullptr;
}

int PlacedX(int x, std::string_view original, std::string_view translated, TextPlacement placement) {
  if (placement == TextPlacement::kLeft) return x;
  // Both widths are whole cells of 8 pixels, so the centre moves by whole pixels.
  const long long shift = (SjisTextWidth(original) - SjisTextWidth(translated)) / 2;
  return static_cast<int>(x + shift);
}

PixelRect DrawTextInLanguage(PixelBuffer& target, int x, int y, std::string_view text, std::uint32_t colour,
                             TextLanguage language) {
  const CatalogueEntry* entry = FindTranslation(language, text);
  if (entry == nullptr) {
    return DrawSjisText(target, x, y, text, colour);
  }
  return DrawSjisText(target, PlacedX(x, text, entry->translation, entry->placement), y, entry->translation, colour);
}

PixelRect DrawFormattedTextInLanguage(PixelBuffer& target, int x, int y, std::uint32_t colour, TextLanguage language,
                                      const char* format, std::va_list args) {
  const CatalogueEntry* entry = FindTranslation(language, format);
  if (entry == nullptr) {
    return DrawSjisText(target, x, y, Formatted(format, args), colour);
  }
  // The compiled catalogue holds only translations whose conversions are
  // the original's, so the same arguments fit.
  std::va_list original_args;
  va_copy(original_args, args);
  const std::string original = Formatted(format, original_args);
  va_end(original_args);
  const std::string translated = Formatted(std::string(entry->translation).c_str(), args);
  return DrawSjisText(target, PlacedX(x, original, translated, entry->placement), y, translated, colour);
}
