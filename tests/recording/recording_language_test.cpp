// A recording names the language its texts were drawn in: a play in English
// writes "language en" after its start line and reads back as English; a
// play in Japanese writes no such line, as every recording before the
// translations, and a recording without it reads as Japanese. A language
// line the game cannot use is refused with its line number.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/recording/play_recorder.h"
#include "platform/recording/recording.h"
#include "support/portable.h"

namespace fs = std::filesystem;

namespace {

constexpr char kHeader[] = "recording 1\ngame 1.0\nseed 42\nstart 2026-12-15T20:35:07Z\n";

std::optional<Recording> Read(const std::string& text, std::string& error) {
  std::istringstream in(text);
  return ParseRecording(in, error);
}

TEST(RecordingLanguage, TheLanguageLineSaysWhatTheTextsWereDrawnIn) {
  const struct {
    const char* header_end;
    TextLanguage expected;
  } cases[] = {
      {"", TextLanguage::kJapanese},  // every recording made before the translations
      {"language en\n", TextLanguage::kEnglish},
      {"language ja\n", TextLanguage::kJapanese},
      {"asset - - Vorlane\\pshot.bmp\nlanguage en\n", TextLanguage::kEnglish},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto recording = Read(kHeader + std::string(c.header_end) + "30\nend 30\n", error);
    ASSERT_TRUE(recording) << c.header_end << ": " << error;
    EXPECT_EQ(recording->language, c.expected) << c.header_end;
  }
}

TEST(RecordingLanguage, ALanguageLineTheGameCannotUseIsRefusedByItsLine) {
  const struct {
    const char* rest;
    const char* reason;
  } cases[] = {
      {"language fr\n", "line 5: the language line reads 'language ja' or 'language en'"},
      {"language\n", "line 5: the language line reads"},
      {"language en en\n", "line 5: the language line reads"},
      {"language EN\n", "line 5: the language line reads"},
      {"language en\nlanguage ja\n", "line 6: a second language line"},
      {"30\nlanguage en\n", "line 6: the language line comes before the first tick"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(Read(kHeader + std::string(c.rest), error)) << c.rest;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.rest << ": " << error;
  }
  // Before the seed, "language" is still a header word: the text is a
  // recording, not a script.
  EXPECT_TRUE(LooksLikeRecording("language en\n"));
}

class RecordingLanguageFile : public testing::Test {
 protected:
  void SetUp() override { folder_ = MakeUniqueTempFolder("pellatine-recording-language-test-"); }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // What a recorder writes for a play of 31 ticks in `language`.
  std::string Record(TextLanguage language) {
    const fs::path path = folder_ / "play.txt";
    const PixelBuffer screen(64, 48);
    {
      PlayRecorder recorder(std::fopen(path.string().c_str(), "wb"), path.string(), {"1.0", 7, "T", language}, {});
      for (int tick = 0; tick < 31; ++tick) {
        recorder.Keys(KeyboardState{});
        recorder.EndTick(1, screen, {});
      }
      recorder.Finish();
    }
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path folder_;
};

TEST_F(RecordingLanguageFile, APlayInEnglishIsRecordedAsEnglishAndOneInJapaneseAsBefore) {
  const std::string english = Record(TextLanguage::kEnglish);
  EXPECT_NE(english.find("\nstart T\nlanguage en\n"), std::string::npos) << english;
  std::string error;
  const auto read_english = Read(english, error);
  ASSERT_TRUE(read_english) << error;
  EXPECT_EQ(read_english->language, TextLanguage::kEnglish);

  const std::string japanese = Record(TextLanguage::kJapanese);
  EXPECT_EQ(japanese.find("language"), std::string::npos) << japanese;
  const auto read_japanese = Read(japanese, error);
  ASSERT_TRUE(read_japanese) << error;
  EXPECT_EQ(read_japanese->language, TextLanguage::kJapanese);
  EXPECT_EQ(read_japanese->total_ticks, 31u);
}

}  // namespace
