// Draws Shift_JIS strings with the embedded 16-pixel font: splits the bytes
// into characters, finds each glyph and plots its set pixels, clipped.
#include "platform/drawing/text.h"

#include <cstddef>
#include <cstdint>

#include "platform/drawing/font.h"

namespace {

// Pen positions are kept wide so that a start far off-screen plus a long
// string cannot overflow.
using Coordinate = std::int64_t;

constexpr unsigned char kAsciiBlank = 0x20;
constexpr int kBoxMargin = 1;  // gap between a missing character's box and its cell

bool IsLeadByte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

struct JisPosition {
  int row = 0;   // 1-94 for a valid position
  int cell = 0;  // 1-94; 0 when the trail byte is not a Shift_JIS trail
};

// Standard Shift_JIS to JIS X 0208 arithmetic: each lead byte covers two JIS
// rows, the trail byte picks the row of the pair and the cell. Leads from
// 0xF0 give rows past 94, which the font has nothing for.
JisPosition SjisToJis(unsigned char lead, unsigned char trail) {
  const int lead_index = lead <= 0x9F ? lead - 0x81 : lead - 0xC1;
  JisPosition jis{lead_index * 2 + 1, 0};
  if (trail >= 0x40 && trail <= 0x7E) {
    jis.cell = trail - 0x3F;
  } else if (trail >= 0x80 && trail <= 0x9E) {
    jis.cell = trail - 0x40;
  } else if (trail >= 0x9F && trail <= 0xFC) {
    jis.row += 1;
    jis.cell = trail - 0x9E;
  }
  return jis;
}

bool IsFullWidthBlank(unsigned char lead, unsigned char trail) { return lead == 0x81 && trail == 0x40; }

void Plot(PixelBuffer& target, Coordinate x, Coordinate y, std::uint32_t colour) {
  if (x < 0 || y < 0 || x >= target.width || y >= target.height) return;
  target.at(static_cast<int>(x), static_cast<int>(y)) = colour;
}

bool CellIsOffScreen(const PixelBuffer& target, Coordinate x, Coordinate y, int width) {
  return x + width <= 0 || y + kGlyphHeight <= 0 || x >= target.width || y >= target.height;
}

// `glyph` holds kGlyphHeight rows of width / 8 bytes, leftmost pixel in the top bit.
void DrawGlyph(PixelBuffer& target, Coordinate x, Coordinate y, const unsigned char* glyph, int width,
               std::uint32_t colour) {
  if (CellIsOffScreen(target, x, y, width)) return;
  const int bytes_per_row = width / 8;
  for (int row = 0; row < kGlyphHeight; ++row) {
    const unsigned char* row_bytes = glyph + row * bytes_per_row;
    for (int column = 0; column < width; ++column) {
      if ((row_bytes[column / 8] & (0x80 >> (column % 8))) != 0) Plot(target, x + column, y + row, colour);
    }
  }
}

// Stands in for a character the font lacks, so the gap is visible.
void DrawHollowBox(PixelBuffer& target, Coordinate x, Coordinate y, int width, std::uint32_t colour) {
  if (CellIsOffScreen(target, x, y, width)) return;
  const Coordinate left = x + kBoxMargin;
  const Coordinate right = x + width - 1 - kBoxMargin;
  const Coordinate top = y + kBoxMargin;
  const Coordinate bottom = y + kGlyphHeight - 1 - kBoxMargin;
  for (Coordinate px = left; px <= right; ++px) {
    Plot(target, px, top, colour);
    Plot(target, px, bottom, colour);
  }
  for (Coordinate py = top + 1; py < bottom; ++py) {
    Plot(target, left, py, colour);
    Plot(target, right, py, colour);
  }
}

void DrawCharacter(PixelBuffer& target, Coordinate x, Coordinate y, const unsigned char* glyph, int width,
                   std::uint32_t colour) {
  if (glyph != nullptr) {
    DrawGlyph(target, x, y, glyph, width, colour);
  } else {
    DrawHollowBox(target, x, y, width, colour);
  }
}

}  // namespace

PixelRect DrawSjisText(PixelBuffer& target, int x, int y, std::string_view sjis, std::uint32_t colour) {
  Coordinate pen = x;
  std::size_t i = 0;
  // The pen only moves right, so once past the right edge nothing more shows.
  while (i < sjis.size() && pen < target.width) {
    const auto lead = static_cast<unsigned char>(sjis[i]);
    if (IsLeadByte(lead) && i + 1 < sjis.size()) {
      const auto trail = static_cast<unsigned char>(sjis[i + 1]);
      if (!IsFullWidthBlank(lead, trail)) {
        const JisPosition jis = SjisToJis(lead, trail);
        DrawCharacter(target, pen, y, FullWidthGlyph(jis.row, jis.cell), kFullWidthGlyphWidth, colour);
      }
      pen += kFullWidthGlyphWidth;
      i += 2;
      continue;
    }
    // A single byte, or a lead byte cut off by the end of the string (which
    // the half-width font lacks, so it shows as a box).
    if (lead != kAsciiBlank) DrawCharacter(target, pen, y, HalfWidthGlyph(lead), kHalfWidthGlyphWidth, colour);
    pen += kHalfWidthGlyphWidth;
    ++i;
  }
  return ClipRect(x, y, pen - x, kGlyphHeight, target.width, target.height);
}

long long SjisTextWidth(std::string_view sjis) {
  long long width = 0;
  for (std::size_t i = 0; i < sjis.size(); ++i) {
    if (IsLeadByte(static_cast<unsigned char>(sjis[i])) && i + 1 < sjis.size()) {
      width += kFullWidthGlyphWidth;
      ++i;
    } else {
      width += kHalfWidthGlyphWidth;
    }
  }
  return width;
}
