// The look at an Ogg file's framing before it is decoded: the length it
// declares is what will be decoded, however far into a stream it starts.
#include "platform/sound/ogg_layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>

#include "support/ogg_pages.h"

namespace {

const std::filesystem::path kTone =
    std::filesystem::path(PELLATINE_SOURCE_DIR) / "tests" / "fixtures" / "sound" / "tone_300hz_300ms.ogg";
constexpr std::int64_t kToneFrames = 44100 * 3 / 10;
constexpr std::int64_t kHour = 3600 * 44100;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

OggLayout LayoutOf(const std::string& file) {
  OggLayout layout;
  EXPECT_TRUE(ReadOggLayout(std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()), layout));
  return layout;
}

TEST(OggLayoutTest, TheDeclaredLengthRunsFromTheFirstGranulePositionToTheLast) {
  const std::string tone = ReadFile(kTone);
  ASSERT_FALSE(tone.empty());
  // Never short of what decodes, and at most one page (here: the whole
  // sound, one page of audio) longer.
  struct Case {
    const char* what;
    std::string file;
  } const cases[] = {
      {"starting at 0", tone},
      {"starting a second in", OggStartingAt(tone, 44100)},
      {"starting an hour in", OggStartingAt(tone, kHour)},
      {"starting at 2^40", OggStartingAt(tone, std::int64_t{1} << 40)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OggLayout layout = LayoutOf(c.file);
    EXPECT_EQ(layout.rate, 44100);
    EXPECT_GE(layout.declared_frames, kToneFrames);
    EXPECT_LE(layout.declared_frames, 2 * kToneFrames);
  }
  EXPECT_EQ(LayoutOf(tone).declared_frames, OggGranule(tone.substr(tone.rfind("OggS"))));
  EXPECT_EQ(LayoutOf(OggHeadersOnly(tone)).declared_frames, 0);
}

}  // namespace
