// The game's embedded 16-pixel bitmap font (Shinonome gothic bold), looked up
// by character code. Each glyph row is big-endian bytes with the leftmost
// pixel in the top bit.
#pragma once

inline constexpr int kGlyphHeight = 16;
inline constexpr int kHalfWidthGlyphWidth = 8;
inline constexpr int kFullWidthGlyphWidth = 16;
inline constexpr int kHalfWidthGlyphBytes = 16;  // 16 rows x 1 byte
inline constexpr int kFullWidthGlyphBytes = 32;  // 16 rows x 2 bytes

// A single-byte character (ASCII 0x20-0x7E or JIS X 0201 katakana
// 0xA1-0xDF): 16 row bytes, or nullptr if the font lacks it.
const unsigned char* HalfWidthGlyph(unsigned char code);

// A JIS X 0208 character by row and cell (each 1-94): 32 bytes, two per
// row, or nullptr if the font lacks it or the position is out of range.
const unsigned char* FullWidthGlyph(int jis_row, int jis_cell);
