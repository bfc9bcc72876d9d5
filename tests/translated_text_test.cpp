// The texts in English: every text the scenes draw has its translation,
// drawn where the Japanese line stood (the centred lines keep their centre,
// the heads-up counters their left edge), the counters' numbers go into the
// translated format, and in Japanese the scenes' own texts are drawn as
// they always were.
#include "platform/text/translated_text.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/drawing/text.h"
#include "platform/text/language.h"
#include "scenes/texts.h"

namespace {

constexpr std::uint32_t kInk = PackRgb(255, 255, 255);

// The width the font gives a line of ASCII: 8 pixels a character.
int AsciiWidth(std::string_view text) { return static_cast<int>(text.size()) * 8; }

// Each text as the scenes draw it: where, how wide the Japanese line is in
// the font (full-width characters 16 pixels, half-width 8), and which rule
// keeps its place.
const struct GameText {
  const char* name;
  const char* text;
  int x;
  int japanese_width;
  TextPlacement placement;
} kGameTexts[] = {
    {"title prompt", kTitlePrompt, 200, 14 * 16, TextPlacement::kCentred},
    {"game clear", kGameClear, 280, 10 * 8, TextPlacement::kCentred},
    {"game over", kGameOver, 280, 9 * 8, TextPlacement::kCentred},
    {"press enter", kPressEnter, 220, 12 * 16, TextPlacement::kCentred},
    {"credits", kCredits, 50, 15 * 16 + 31 * 8, TextPlacement::kCentred},
    {"defeat counter", kDefeatCountFormat, 0, 3 * 16 + 5 * 8, TextPlacement::kLeft},
    {"retry counter", kRetryCountFormat, 500, 5 * 16 + 5 * 8, TextPlacement::kLeft},
};

TEST(TranslatedText, EveryGameTextHasItsEnglishTranslationPlacedAsTheJapaneseLine) {
  for (const GameText& game : kGameTexts) {
    SCOPED_TRACE(game.name);
    ASSERT_EQ(SjisTextWidth(game.text), game.japanese_width);
    const CatalogueEntry* entry = FindTranslation(TextLanguage::kEnglish, game.text);
    ASSERT_NE(entry, nullptr) << "no English for this text in po/en.po";
    EXPECT_EQ(entry->placement, game.placement);
    const std::string english(entry->translation);
    const int expected_x =
        game.placement == TextPlacement::kLeft ? game.x : game.x + game.japanese_width / 2 - AsciiWidth(english) / 2;
    EXPECT_EQ(PlacedX(game.x, game.text, english, entry->placement), expected_x);
  }
}

TEST(TranslatedText, AnEnglishLineIsDrawnInPlaceOfTheJapaneseOne) {
  PixelBuffer drawn(640, 480);
  DrawTextInLanguage(drawn, 200, 230, kTitlePrompt, kInk, TextLanguage::kEnglish);
  const std::string english(FindTranslation(TextLanguage::kEnglish, kTitlePrompt)->translation);
  PixelBuffer expected(640, 480);
  DrawSjisText(expected, 200 + 14 * 16 / 2 - AsciiWidth(english) / 2, 230, english, kInk);
  EXPECT_EQ(drawn.pixels, expected.pixels);
}

void DrawCounter(PixelBuffer& target, int x, TextLanguage language, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  DrawFormattedTextInLanguage(target, x, 0, kInk, language, format, args);
  va_end(args);
}

TEST(TranslatedText, TheCountersGiveTheirNumberToTheTranslatedFormatAtTheSameLeftEdge) {
  for (const int count : {0, 7, 12345}) {
    SCOPED_TRACE(count);
    PixelBuffer drawn(640, 480);
    DrawCounter(drawn, 500, TextLanguage::kEnglish, kRetryCountFormat, count);
    char english[64];
    const std::string format(FindTranslation(TextLanguage::kEnglish, kRetryCountFormat)->translation);
    std::snprintf(english, sizeof english, format.c_str(), count);
    ASSERT_NE(std::string(english).find(std::to_string(count)), std::string::npos);
    PixelBuffer expected(640, 480);
    DrawSjisText(expected, 500, 0, english, kInk);
    EXPECT_EQ(drawn.pixels, expected.pixels);
  }
}

TEST(TranslatedText, InJapaneseTheScenesOwnTextsAreDrawnAsTheyAre) {
  for (const GameText& game : kGameTexts) {
    SCOPED_TRACE(game.name);
    EXPECT_EQ(FindTranslation(TextLanguage::kJapanese, game.text), nullptr);
    PixelBuffer drawn(640, 480);
    PixelBuffer expected(640, 480);
    if (game.placement == TextPlacement::kLeft) {
      DrawCounter(drawn, game.x, TextLanguage::kJapanese, game.text, 42);
      char formatted[64];
      std::snprintf(formatted, sizeof formatted, game.text, 42);
      DrawSjisText(expected, game.x, 0, formatted, kInk);
    } else {
      DrawTextInLanguage(drawn, game.x, 0, game.text, kInk, TextLanguage::kJapanese);
      DrawSjisText(expected, game.x, 0, game.text, kInk);
    }
    EXPECT_EQ(drawn.pixels, expected.pixels);
  }
}

TEST(TranslatedText, ATextTheCatalogueLacksIsDrawnAsItIs) {
  PixelBuffer drawn(64, 16);
  DrawTextInLanguage(drawn, 0, 0, "HI-SCORE", kInk, TextLanguage::kEnglish);
  PixelBuffer expected(64, 16);
  DrawSjisText(expected, 0, 0, "HI-SCORE", kInk);
  EXPECT_EQ(drawn.pixels, expected.pixels);
}

TEST(TranslatedText, PlacingKeepsTheLeftEdgeOrTheCentre) {
  const struct {
    int x;
    const char* original;
    const char* translated;
    TextPlacement placement;
    int expected;
  } cases[] = {
      {100, "ABCD", "AB", TextPlacement::kCentred, 108},  // shorter: moves right by half the gap
      {4, "AB", "ABCDEF", TextPlacement::kCentred, -12},  // longer: moves left, past the edge if need be
      {100, "\x83Q\x81[\x83\x80", "Game", TextPlacement::kCentred, 108},  // three full-width cells, four half
      {500, "ABCD", "ABCDEFGH", TextPlacement::kLeft, 500},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlacedX(c.x, c.original, c.translated, c.placement), c.expected) << c.original << " / " << c.translated;
  }
}

TEST(TranslatedText, WidthsSplitTheBytesAsDrawingDoes) {
  const struct {
    const char* sjis;
    long long width;
  } cases[] = {
      {"", 0},
      {"GAME OVER", 72},
      {"\x81\x40", 16},
      {"A\x93\xA2"
       "B",
       32},
      {"A\x93", 16},  // a cut-off lead byte: one cell
  };
  for (const auto& c : cases) EXPECT_EQ(SjisTextWidth(c.sjis), c.width) << c.sjis;
}

TEST(TranslatedText, LanguagesAreNamedJaAndEn) {
  EXPECT_EQ(LanguageFromCode("ja"), TextLanguage::kJapanese);
  EXPECT_EQ(LanguageFromCode("en"), TextLanguage::kEnglish);
  for (const char* unknown : {"", "EN", "fr", "en ", "english"}) EXPECT_EQ(LanguageFromCode(unknown), std::nullopt);
  EXPECT_EQ(LanguageCode(TextLanguage::kEnglish), "en");
  EXPECT_EQ(LanguageCode(TextLanguage::kJapanese), "ja");
}

}  // namespace
