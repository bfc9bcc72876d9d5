// Shift_JIS text drawing: glyphs from the embedded font land on the right
// pixels in the right colour, the byte splitting follows Shift_JIS, missing
// characters show as boxes, and drawing never leaves the buffer.
#include "platform/drawing/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/drawing/font.h"
#include "scenes/texts.h"
#include "support/portable.h"

namespace {

// Tests compare pixels with these two values exactly, so they must differ, and a blended edge
// would count as neither.
constexpr std::uint32_t kBackground = PackRgb(10, 20, 30);
constexpr std::uint32_t kInk = PackRgb(250, 200, 100);

// One character of an expected rendering: a half-width byte code, or a
// full-width JIS X 0208 row and cell. A null glyph expects a hollow box.
struct Character {
  int jis_row = 0;  // 0 for half-width
  int code_or_cell = 0;
};
// H takes the byte as it stands in the string, F the row and cell that a byte pair stands for, so
// the expected lists read in the order of the text.
Character H(int code) { return {0, code}; }
Character F(int row, int cell) { return {row, cell}; }

// The two spaces, half-width and full-width (row 1, cell 1), are the characters that must show
// nothing, neither ink nor a box.
bool IsBlank(const Character& c) {
  return (c.jis_row == 0 && c.code_or_cell == ' ') || (c.jis_row == 1 && c.code_or_cell == 1);
}
int WidthOf(const Character& c) { return c.jis_row == 0 ? kHalfWidthGlyphWidth : kFullWidthGlyphWidth; }
const unsigned char* GlyphOf(const Character& c) {
  // HalfWidthGlyph takes an unsigned byte, so codes such as 0xB1 must stay in 0 to 255 here.
  return c.jis_row == 0 ? HalfWidthGlyph(static_cast<unsigned char>(c.code_or_cell))
                        : FullWidthGlyph(c.jis_row, c.code_or_cell);
}

bool GlyphBit(const unsigned char* glyph, int width, int column, int row) {
  // Glyphs are stored row by row, width / 8 bytes to a row, with the highest bit leftmost; the
  // width must be a multiple of 8. In a 16-pixel glyph, column 8 of row 14 is byte 14 * 2 + 1 =
  // 29, mask 0x80.
  return (glyph[row * (width / 8) + column / 8] & (0x80 >> (column % 8))) != 0;
}

// The reference picture: each character's glyph bits stamped cell by cell.
PixelBuffer Expected(int width, int height, int x, int y, const std::vector<Character>& characters) {
  // The characters arrive already split and the cells are stamped pixel by pixel, so this picture
  // doesn't depend on how DrawSjisText splits bytes or clips.
  PixelBuffer expected(width, height, kBackground);
  for (const Character& c : characters) {
    const unsigned char* glyph = GlyphOf(c);
    auto stamp = [&](int column, int row) {
      // Clipping is decided for each pixel alone; a cell may lie partly or wholly outside the
      // buffer.
      if (expected.contains(x + column, y + row)) expected.at(x + column, y + row) = kInk;
    };
    // Blanks are sorted out before the null check, so a space never gets a box, whatever the font
    // returns for it.
    if (IsBlank(c)) {
      // a blank only advances
    } else if (glyph == nullptr) {
      // A hollow box one pixel inside the cell.
      for (int column = 1; column <= WidthOf(c) - 2; ++column) {
        // Top and bottom edges: in an 8-pixel cell they cover columns 1 to 6, which leaves a
        // one-pixel margin on both sides. The corners are stamped again by the side edges,
        // harmlessly.
        stamp(column, 1);
        stamp(column, kGlyphHeight - 2);
      }
      for (int row = 1; row <= kGlyphHeight - 2; ++row) {
        stamp(1, row);
        stamp(WidthOf(c) - 2, row);
      }
    } else {
      for (int row = 0; row < kGlyphHeight; ++row) {
        for (int column = 0; column < WidthOf(c); ++column) {
          if (GlyphBit(glyph, WidthOf(c), column, row)) stamp(column, row);
        }
      }
    }
    // Blanks and boxes advance by their full cell as well, so one wrongly split character
    // displaces everything after it.
    x += WidthOf(c);
  }
  return expected;
}

PixelBuffer Render(int width, int height, int x, int y, const std::string& sjis) {
  // The buffer starts out as plain background, so any other colour found later came from the
  // drawing.
  PixelBuffer buffer(width, height, kBackground);
  DrawSjisText(buffer, x, y, sjis, kInk);
  return buffer;
}

int CountInk(const PixelBuffer& buffer) {
  int count = 0;
  // Only exact ink counts; a pixel of some third colour is missed here but shows as '?' in
  // Picture.
  for (std::uint32_t pixel : buffer.pixels) count += pixel == kInk ? 1 : 0;
  return count;
}

// Rows as strings so a failure shows the picture.
std::vector<std::string> Picture(const PixelBuffer& buffer) {
  // Ink is '#', background '.', and any other colour '?', so two pictures are equal only if they
  // agree on all three.
  std::vector<std::string> rows;
  for (int y = 0; y < buffer.height; ++y) {
    std::string row;
    for (int x = 0; x < buffer.width; ++x)
      row += buffer.at(x, y) == kInk ? '#' : buffer.at(x, y) == kBackground ? '.' : '?';
    rows.push_back(row);
  }
  return rows;
}

// These bytes pin the layout that GlyphBit relies on: one byte to a row for half-width glyphs, two
// for full-width ones, leftmost pixel in the highest bit. The pictures beside them spell out the
// bits.
TEST(FontData, KnownGlyphsMatchTheirDrawings) {
  // 'A' rows 1-3 and 9; 始 rows 0 and 14.
  const unsigned char* a = HalfWidthGlyph('A');
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a[0], 0x00);
  EXPECT_EQ(a[1], 0x18);  // ...##...
  EXPECT_EQ(a[3], 0x34);  // ..##.#..
  EXPECT_EQ(a[9], 0x7E);  // .######.
  // Row 27, cell 47 is 始. Bytes 0 and 1 are the left and right halves of its top row, 28 and 29
  // those of row 14.
  const unsigned char* hajime = FullWidthGlyph(27, 47);
  ASSERT_NE(hajime, nullptr);
  EXPECT_EQ(hajime[0], 0x18);  // ...##.....##....
  EXPECT_EQ(hajime[1], 0x30);
  EXPECT_EQ(hajime[28], 0xE0);  // ###.....#######.
  EXPECT_EQ(hajime[29], 0xFE);
  // The half-width set is ASCII (backslash, not yen) plus katakana.
  const unsigned char* backslash = HalfWidthGlyph('\\');
  ASSERT_NE(backslash, nullptr);
  EXPECT_EQ(backslash[1], 0xC0);  // ##......
  // 0xB1 is a half-width katakana. The control code 0x07 and the byte 0x80 have no glyph, and null
  // is what makes the reference picture show a box.
  EXPECT_NE(HalfWidthGlyph(0xB1), nullptr);
  EXPECT_EQ(HalfWidthGlyph(0x07), nullptr);
  EXPECT_EQ(HalfWidthGlyph(0x80), nullptr);
  // JIS X 0208 has rows 1 to 94, so 0 and 95 are the nearest ones outside on either side.
  EXPECT_EQ(FullWidthGlyph(0, 1), nullptr);
  EXPECT_EQ(FullWidthGlyph(95, 1), nullptr);
}

TEST(DrawSjisText, GlyphsLandOnTheirPixelsAndNothingElse) {
  // "A始" at an odd offset: 'A' in its 8-pixel cell, then 始.
  const PixelBuffer drawn = Render(40, 24, 3, 5, "A\x8En");
  // Bytes 0x8E 0x6E (the letter n) are the pair for 始: (0x8E - 0x81) * 2 + 1 = row 27, and 0x6E -
  // 0x40 + 1 = cell 47. Comparing the whole picture also catches stray pixels outside the two
  // cells.
  EXPECT_EQ(Picture(drawn), Picture(Expected(40, 24, 3, 5, {H('A'), F(27, 47)})));
  // Row 1 of 'A' is ...##... starting at x = 3.
  EXPECT_EQ(drawn.at(6, 6), kInk);
  // The first inked column of that row is 3, so ink begins at x = 3 + 3 = 6, y = 5 + 1 = 6, and x
  // = 5 must still be background. This check doesn't go through the reference picture.
  EXPECT_EQ(drawn.at(5, 6), kBackground);
}

struct SplitCase {
  // The name becomes part of the test's name, so it must be unique in the list and made of
  // letters, digits and underscores.
  const char* name;
  // A std::string rather than a char pointer, because one case holds a zero byte and has to give
  // its length.
  std::string sjis;
  std::vector<Character> characters;
};

class ShiftJisSplitting : public testing::TestWithParam<SplitCase> {};

TEST_P(ShiftJisSplitting, DrawsTheExpectedCells) {
  const SplitCase& c = GetParam();
  // The widest case takes 32 of the 48 pixels, so nothing is cut off. The 'A' after the bytes
  // under test shows how many pixels they took up. Characters without a glyph look alike at equal
  // width, so for those a case checks the width and not the code.
  EXPECT_EQ(Picture(Render(48, 16, 0, 0, c.sjis)), Picture(Expected(48, 16, 0, 0, c.characters)));
}

// The JIS positions are what a Shift_JIS codec gives for these byte pairs.
INSTANTIATE_TEST_SUITE_P(Bytes, ShiftJisSplitting,
                         testing::Values(SplitCase{"Lead81",
                                                   "\x81\x9F"
                                                   "A",
                                                   {F(2, 1), H('A')}},  // diamond
                                         SplitCase{"Lead9F",
                                                   "\x9F\x9F"
                                                   "A",
                                                   {F(62, 1), H('A')}},
                                         SplitCase{"LeadE0",
                                                   "\xE0\x9F"
                                                   "A",
                                                   {F(64, 1), H('A')}},
                                         SplitCase{"TrailLow",
                                                   "\xE0\x40"
                                                   "A",
                                                   {F(63, 1), H('A')}},
                                         SplitCase{"Trail80",
                                                   "\x81\x80"
                                                   "A",
                                                   {F(1, 64), H('A')}},  // division sign
                                         SplitCase{"LeadFCBeyondJis",
                                                   "\xFC\xFC"
                                                   "A",
                                                   {F(120, 94), H('A')}},
                                         SplitCase{"BadTrail",
                                                   "\x88\x7F"
                                                   "A",
                                                   {F(16, 0), H('A')}},
                                         SplitCase{"A0IsSingle",
                                                   "\xA0"
                                                   "A",
                                                   {H(0xA0), H('A')}},
                                         SplitCase{"FDIsSingle",
                                                   "\xFD"
                                                   "A",
                                                   {H(0xFD), H('A')}},
                                         SplitCase{"80IsSingle",
                                                   "\x80"
                                                   "A",
                                                   {H(0x80), H('A')}},
                                         SplitCase{"Katakana",
                                                   "\xB1\xDF"
                                                   "A",
                                                   {H(0xB1), H(0xDF), H('A')}},
                                         SplitCase{"ControlIsABox",
                                                   std::string("\x00\x0A\x1F"
                                                               "A",
                                                               4),
                                                   {H(0), H('\n'), H(0x1F), H('A')}},
                                         SplitCase{"LeadCutOff", "A\x81", {H('A'), H(0x81)}},
                                         SplitCase{"Blanks",
                                                   " \x81\x40"
                                                   "A",
                                                   {H(' '), F(1, 1), H('A')}}),
                         [](const testing::TestParamInfo<SplitCase>& case_info) { return case_info.param.name; });

// Checks the box by fixed coordinates, apart from the reference picture that the splitting tests
// use.
TEST(DrawSjisText, MissingCharacterDrawsAHollowBoxInsideItsCell) {
  struct BoxCase {
    std::string sjis;
    int cell_width;
  };
  // One missing character for each cell width: 0x7F in a half-width cell, and 0xFC 0xFC, which
  // lies beyond the last JIS X 0208 row, in a full-width one.
  for (const BoxCase& c : {BoxCase{"\x7F", 8}, BoxCase{"\xFC\xFC", 16}}) {
    SCOPED_TRACE(c.cell_width);
    const PixelBuffer drawn = Render(32, 16, 0, 0, c.sjis);
    // The right edge sits one pixel inside the cell: column 6 of 8, or 14 of 16.
    const int right = c.cell_width - 2;
    for (int x : {1, right}) {
      // Top, middle and bottom of both vertical edges; rows 1 and 14 are the box's corners.
      for (int y : {1, 7, 14}) EXPECT_EQ(drawn.at(x, y), kInk) << x << "," << y;
    }
    EXPECT_EQ(drawn.at(4, 7), kBackground);  // hollow
    EXPECT_EQ(drawn.at(0, 0), kBackground);  // margin
    EXPECT_EQ(drawn.at(c.cell_width - 1, 15), kBackground);
    // The outline is right pixels wide and 14 high, with the four corners counted once: 2 * (6 +
    // 14) - 4 = 36 for the narrow box, 2 * (14 + 14) - 4 = 52 for the wide one. Any stray pixel
    // changes the count.
    EXPECT_EQ(CountInk(drawn), 2 * (right + 14) - 4);  // just the outline
  }
}

TEST(DrawSjisText, ClipsAtEveryEdge) {
  // Drawing near an edge must match the same drawing in a larger buffer,
  // cropped; a missing character is included so its box is clipped too.
  const std::string text = "A\x8En\x7F\xB1";
  // The text is 8 + 16 + 8 + 8 = 40 pixels wide. With 48 pixels of margin on each side it lies
  // wholly inside the large buffer at every offset below; a longer text or a farther offset needs
  // a wider margin.
  constexpr int kWidth = 20, kHeight = 12, kMargin = 48;
  // The offsets cut the text at the top left, at the bottom right, through the box after two
  // characters wholly off the left side, down to the last glyph row (y = -15), and down to the
  // first column of 'A' (x = 19).
  for (const auto& [x, y] :
       std::vector<std::pair<int, int>>{{-5, -7}, {kWidth - 9, kHeight - 5}, {-30, 3}, {2, -15}, {kWidth - 1, 0}}) {
    SCOPED_TRACE(testing::Message() << x << "," << y);
    const PixelBuffer drawn = Render(kWidth, kHeight, x, y, text);
    const PixelBuffer large = Render(kWidth + 2 * kMargin, kHeight + 2 * kMargin, x + kMargin, y + kMargin, text);
    // No fill colour is needed, since the loops overwrite every pixel.
    PixelBuffer cropped(kWidth, kHeight);
    for (int py = 0; py < kHeight; ++py) {
      for (int px = 0; px < kWidth; ++px) cropped.at(px, py) = large.at(px + kMargin, py + kMargin);
    }
    EXPECT_EQ(Picture(drawn), Picture(cropped));
  }
}

// CountInk sees only the buffer itself, so this shows that nothing wraps round or is clamped into
// view.
TEST(DrawSjisText, FarOffScreenWritesNothing) {
  // This text is 8 + 16 + 8 + 8 + 16 = 56 pixels wide, which the offset -56 below depends on.
  const std::string text = "A\x8En\x7F\xB1\xFC\xFC";
  // The extreme values try the position arithmetic at the limits of int: from INT_MAX - 8, 'A'
  // ends exactly at INT_MAX and the next cell would go past it. The small ones are the first
  // positions fully outside: -56 and 20 across, -16 and 12 down, for a 20 by 12 buffer.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{INT_MIN, 0},
                                                             {INT_MAX, 0},
                                                             {0, INT_MIN},
                                                             {0, INT_MAX},
                                                             {-56, 0},
                                                             {20, 0},
                                                             {0, -16},
                                                             {0, 12},
                                                             {INT_MAX - 8, INT_MAX - 8}}) {
    EXPECT_EQ(CountInk(Render(20, 12, x, y, text)), 0) << x << "," << y;
  }
}

struct GameText {
  // Points at the game's own constant, so the test draws the bytes that the game uses and not a
  // copy.
  const char* sjis;
  std::vector<Character> characters;
};

TEST(GameTexts, EachReadsAsItMustShowWhenDecodedAsShiftJis) {
  // The right-hand side is what a player should read. The formats are compared unfilled, with %d
  // as plain characters.
  const std::pair<const char*, const char*> texts[] = {
      {kTitlePrompt, "ゲームを始める：スペースキー"},
      {kDefeatCountFormat, "討伐数 : %d"},
      {kRetryCountFormat, "リトライ数 : %d"},
      {kGameClear, "GAME CLEAR"},
      {kGameOver, "GAME OVER"},
      {kPressEnter, "エンターを押してください"},
      {kCredits, "音楽：Zembrio様　　　イラスト：Tavrenne様,Kestova様,Lumirra様"},
  };
  // The decoder gives UTF-8, so the literals above must be UTF-8 too. Bytes that are not valid
  // Shift_JIS come back as a marker text and fail the comparison.
  for (const auto& [sjis, shown] : texts) EXPECT_EQ(DecodeShiftJis(sjis), shown);
}

TEST(DrawSjisText, EveryGameTextIsInTheFont) {
  // Row and cell of each character, written out by hand. A changed text in scenes/texts.h needs
  // its list changed here as well as its line in the test above.
  const std::vector<GameText> texts = {
      {kTitlePrompt,
       {F(5, 18), F(1, 28), F(5, 64), F(4, 82), F(27, 47), F(4, 65), F(4, 75), F(1, 7), F(5, 25), F(5, 58), F(1, 28),
        F(5, 25), F(5, 13), F(1, 28)}},
      {kDefeatCountFormat, {F(38, 4), F(40, 18), F(31, 84), H(' '), H(':'), H(' '), H('%'), H('d')}},
      {kRetryCountFormat, {F(5, 74), F(5, 40), F(5, 73), F(5, 4), F(31, 84), H(' '), H(':'), H(' '), H('%'), H('d')}},
      {kGameClear, {H('G'), H('A'), H('M'), H('E'), H(' '), H('C'), H('L'), H('E'), H('A'), H('R')}},
      {kGameOver, {H('G'), H('A'), H('M'), H('E'), H(' '), H('O'), H('V'), H('E'), H('R')}},
      {kPressEnter,
       {F(5, 8), F(5, 83), F(5, 31), F(1, 28), F(4, 82), F(18, 1), F(4, 23), F(4, 38), F(4, 15), F(4, 32), F(4, 21),
        F(4, 4)}},
      {kCredits, {F(18, 27), F(19, 58), F(1, 7), H('Z'),  H('e'),  H('m'),   H('b'),    H('r'),    H('i'),  H('o'),
                  F(45, 45), F(1, 1),   F(1, 1), F(1, 1), F(5, 4), F(5, 73), F(5, 25),  F(5, 40),  F(1, 7), H('T'),
                  H('a'),    H('v'),    H('r'),  H('e'),  H('n'),  H('n'),   H('e'),    F(45, 45), H(','),  H('K'),
                  H('e'),    H('s'),    H('t'),  H('o'),  H('v'),  H('a'),   F(45, 45), H(','),    H('L'),  H('u'),
                  H('m'),    H('i'),    H('r'),  H('r'),  H('a'),  F(45, 45)}},
  };
  for (const GameText& text : texts) {
    SCOPED_TRACE(text.sjis);
    for (const Character& c : text.characters) {
      // The explicit glyph check is needed because the reference picture draws a box for a missing
      // glyph too, so the pictures would agree even if the font lacked the character. Spaces need
      // no glyph.
      if (!IsBlank(c)) {
        EXPECT_NE(GlyphOf(c), nullptr) << c.jis_row << "-" << c.code_or_cell;
      }
    }
    // The longest text, kCredits, has 15 full-width and 31 half-width characters: 15 * 16 + 31 * 8
    // = 488 pixels, which fits in 496. A longer text would be cut off at the right in both
    // pictures, and its end would go unchecked.
    EXPECT_EQ(Picture(Render(496, 16, 0, 0, text.sjis)), Picture(Expected(496, 16, 0, 0, text.characters)));
  }
}

}  // namespace
