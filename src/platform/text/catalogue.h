// The translations compiled in from po/*.po (tools/translations/catalogue.py
// writes the table at build time): for each language, the game's own texts
// as the scenes draw them and what is drawn in their place.
#pragma once

#include <span>
#include <string_view>

#include "platform/settings/settings.h"

// Where a translated line stands: its left edge where the original's was, or
// its centre where the original's centre was.
enum class TextPlacement { kLeft, kCentred };

struct CatalogueEntry {
  std::string_view original;     // Shift_JIS, as the scenes draw it
  std::string_view translation;  // Shift_JIS, with the original's conversions if it is a format
  TextPlacement placement;
};

// Every entry for `language`; none for Japanese, the game's own language.
std::span<const CatalogueEntry> Catalogue(TextLanguage language);
