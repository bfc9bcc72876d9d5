// The game's text operations in the language in force, the way gettext
// works: the scenes draw their own (Japanese) texts, and the catalogue's
// translation of a text, or of a format, is drawn in its place, standing
// where the original would have stood. A text the catalogue lacks is drawn
// as it is; in Japanese nothing is looked up at all.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string_view>

#include "platform/drawing/pixel_buffer.h"
#include "platform/settings/settings.h"
#include "platform/text/catalogue.h"

// The catalogue's entry for `original` in `language`, or nullptr.
const CatalogueEntry* FindTranslation(TextLanguage language, std::string_view original);

// Where `translated` starts so that it stands where `original`, drawn from
// x, stood: the same left edge, or the same centre.
int PlacedX(int x, std::string_view original, std::string_view translated, TextPlacement placement);

// Draws `text`, or its translation, as DrawSjisText does, and gives the
// rectangle it may have changed.
PixelRect DrawTextInLanguage(PixelBuffer& target, int x, int y, std::string_view text, std::uint32_t colour,
                             TextLanguage language);

// printf-style into a 2048-byte buffer, then drawn: the translated format is
// given the same arguments, and placed by what the original format would
// have drawn with them. Gives the rectangle it may have changed.
PixelRect DrawFormattedTextInLanguage(PixelBuffer& target, int x, int y, std::uint32_t colour, TextLanguage language,
                                      const char* format, std::va_list args);
