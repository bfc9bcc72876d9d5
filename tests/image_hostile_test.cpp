// Hostile and odd image files: every one gives -1 with a log line naming the
// file and the reason, or exactly the right picture; none hangs, crashes,
// leaks or takes the game down. Files are built byte by byte so each case
// shows the one field that is wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/drawing/bmp_header.h"
#include "platform/drawing/image.h"
#include "support/bmp_fixture.h"
#include "support/game_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kRed = PackRgb(255, 0, 0);
constexpr std::uint32_t kGreen = PackRgb(0, 255, 0);
constexpr std::uint32_t kBlue = PackRgb(0, 0, 255);
constexpr std::uint32_t kWhite = PackRgb(255, 255, 255);
constexpr std::uint32_t kGrey = PackRgb(9, 9, 9);

// A BMP file as its fields say, written exactly as given, sensible or not.
struct Bmp {
  std::string magic = "BM";
  std::uint32_t info_size = 40;
  std::int32_t width = 1;
  std::int32_t height = 1;
  std::uint16_t bits = 24;
  std::uint32_t compression = 0;
  std::uint32_t colours_used = 0;
  std::vector<std::uint32_t> masks;    // bit fields, right after the info header
  std::vector<std::uint32_t> palette;  // 0xRRGGBB entries
  std::vector<std::uint8_t> pixels;    // the stored bytes
  std::optional<std::uint32_t> pixel_offset;
  std::size_t cut_to = std::numeric_limits<std::size_t>::max();

  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> out;
    auto put16 = [&](std::uint32_t v) { PutLittleEndian(out, v, 2); };
    auto put32 = [&](std::uint32_t v) { PutLittleEndian(out, v, 4); };
    const auto headers = static_cast<std::uint32_t>(14 + (info_size == 12 ? 12 : 40) + 4 * masks.size() +
                                                    (info_size == 12 ? 3 : 4) * palette.size());
    out.insert(out.end(), magic.begin(), magic.end());
    put32(headers + static_cast<std::uint32_t>(pixels.size()));
    put32(0);
    put32(pixel_offset.value_or(headers));
    if (info_size == 12) {
      put32(12);
      put16(static_cast<std::uint32_t>(width));
      put16(static_cast<std::uint32_t>(height));
      put16(1);
      put16(bits);
    } else {
      put32(info_size);
      put32(static_cast<std::uint32_t>(width));
      put32(static_cast<std::uint32_t>(height));
      put16(1);
      put16(bits);
      put32(compression);
      put32(static_cast<std::uint32_t>(pixels.size()));
      put32(2835);
      put32(2835);
      put32(colours_used);
      put32(0);
    }
    for (std::uint32_t mask : masks) put32(mask);
    for (std::uint32_t colour : palette) {
      out.push_back(static_cast<std::uint8_t>(colour));
      out.push_back(static_cast<std::uint8_t>(colour >> 8));
      out.push_back(static_cast<std::uint8_t>(colour >> 16));
      if (info_size != 12) out.push_back(0);
    }
    out.insert(out.end(), pixels.begin(), pixels.end());
    if (out.size() > cut_to) out.resize(cut_to);
    return out;
  }
};

const std::vector<std::uint32_t> kFourColours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

struct Case {
  const char* name;
  Bmp bmp;
  AssetProblem problem;
  std::vector<std::uint32_t> picture;  // top row first, when the file is good
  bool has_alpha = false;
};

Bmp Plain24(int width, int height, std::vector<std::uint8_t> pixels) {
  Bmp bmp;
  bmp.width = width;
  bmp.height = height;
  bmp.pixels = std::move(pixels);
  return bmp;
}

Bmp Paletted(std::uint16_t bits, int width, int height, std::vector<std::uint8_t> pixels,
             std::uint32_t compression = 0) {
  Bmp bmp;
  bmp.bits = bits;
  bmp.width = width;
  bmp.height = height;
  bmp.compression = compression;
  // As many of the four colours as the pixel size can address.
  bmp.colours_used = std::min(4u, 1u << bits);
  bmp.palette.assign(kFourColours.begin(), kFourColours.begin() + bmp.colours_used);
  bmp.pixels = std::move(pixels);
  return bmp;
}

template <typename Change>
Bmp With(Bmp bmp, Change change) {
  change(bmp);
  return bmp;
}

// One red and one green pixel over a blue and a white one, stored bottom row
// first, each row padded to four bytes.
const Bmp kGood24 = Plain24(2, 2, {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0});
const std::vector<std::uint32_t> kGood24Picture = {kRed, kGreen, kBlue, kWhite};

std::vector<Case> Cases() {
  constexpr std::int32_t kMinInt = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();
  constexpr auto kNone = AssetProblem::kNone;
  constexpr auto kCorrupt = AssetProblem::kCorrupt;
  constexpr auto kTooLarge = AssetProblem::kTooLarge;
  return {
      // Headers and pixel data cut short.
      {"empty", With(kGood24, [](Bmp& b) { b.cut_to = 0; }), kCorrupt, {}},
      {"magic only", With(kGood24, [](Bmp& b) { b.cut_to = 2; }), kCorrupt, {}},
      {"info header cut", With(kGood24, [](Bmp& b) { b.cut_to = 30; }), kCorrupt, {}},
      {"last row cut", With(kGood24, [](Bmp& b) { b.cut_to = 54 + 15; }), kCorrupt, {}},
      {"not a bmp", With(kGood24, [](Bmp& b) { b.magic = "MB"; }), kCorrupt, {}},
      {"info size 0", With(kGood24, [](Bmp& b) { b.info_size = 0; }), kCorrupt, {}},
      {"info size past the end", With(kGood24, [](Bmp& b) { b.info_size = 0xFFFFFFFFu; }), kCorrupt, {}},
      {"pixels past the end", With(kGood24, [](Bmp& b) { b.pixel_offset = 0x7FFFFFF0u; }), kCorrupt, {}},
      {"pixels inside the headers", With(kGood24, [](Bmp& b) { b.pixel_offset = 10; }), kCorrupt, {}},
      // Sizes: zero, negative, and far too large for what the file holds.
      {"width 0", With(kGood24, [](Bmp& b) { b.width = 0; }), kCorrupt, {}},
      {"height 0", With(kGood24, [](Bmp& b) { b.height = 0; }), kCorrupt, {}},
      {"width negative", With(kGood24, [](Bmp& b) { b.width = -2; }), kCorrupt, {}},
      {"height negative: top row first",
       With(kGood24, [](Bmp& b) { b.height = -2; }),
       kNone,
       {kBlue, kWhite, kRed, kGreen}},
      {"height -2147483648", With(kGood24, [](Bmp& b) { b.height = kMinInt; }), kTooLarge, {}},
      {"height 2147483647", With(kGood24, [](Bmp& b) { b.height = kMaxInt; }), kTooLarge, {}},
      {"width 2147483647", With(kGood24, [](Bmp& b) { b.width = kMaxInt; }), kTooLarge, {}},
      {"one pixel over the cap", With(kGood24, [](Bmp& b) { b.width = 2048, b.height = 2049; }), kTooLarge, {}},
      {"at the cap, data missing", With(kGood24, [](Bmp& b) { b.width = 2048, b.height = 2048; }), kCorrupt, {}},
      {"rle8 80000 x 80000", Paletted(8, 80000, 80000, {0, 1}, 1), kTooLarge, {}},
      {"rle4 4096 x 4096", Paletted(4, 4096, 4096, {0, 1}, 2), kTooLarge, {}},
      // Every pixel size, read right.
      {"24-bit", kGood24, kNone, kGood24Picture},
      {"1-bit",
       Paletted(1, 3, 2, {0b01000000, 0, 0, 0, 0b10100000, 0, 0, 0}),
       kNone,
       {kRed, kBlack, kRed, kBlack, kRed, kBlack}},
      {"2-bit", Paletted(2, 3, 1, {0b11100100, 0, 0, 0}), kNone, {kBlue, kGreen, kRed}},
      {"4-bit", Paletted(4, 3, 1, {0x32, 0x10, 0, 0}), kNone, {kBlue, kGreen, kRed}},
      {"8-bit", Paletted(8, 3, 1, {3, 2, 1, 0}), kNone, {kBlue, kGreen, kRed}},
      {"os/2 8-bit",
       With(Paletted(8, 3, 1, {1, 2, 3, 0}), [](Bmp& b) { b.info_size = 12; }),
       kNone,
       {kRed, kGreen, kBlue}},
      {"16-bit 5-5-5",
       With(Plain24(2, 1, {0x00, 0x7C, 0x1F, 0x00}), [](Bmp& b) { b.bits = 16; }),
       kNone,
       {kRed, kBlue}},
      {"32-bit",
       With(Plain24(2, 1, {0, 0, 255, 255, 255, 0, 0, 128}), [](Bmp& b) { b.bits = 32; }),
       kNone,
       {0xFFFF0000u, 0x800000FFu},
       true},
      {"bits 7", With(kGood24, [](Bmp& b) { b.bits = 7; }), kCorrupt, {}},
      {"bits 0", With(kGood24, [](Bmp& b) { b.bits = 0; }), kCorrupt, {}},
      {"bits 64", With(kGood24, [](Bmp& b) { b.bits = 64; }), kCorrupt, {}},
      {"compression 4", With(kGood24, [](Bmp& b) { b.compression = 4; }), kCorrupt, {}},
      // Run-length files: good ones, and runs that go where they must not.
      {"rle8", Paletted(8, 2, 2, {2, 1, 0, 0, 1, 2, 1, 3, 0, 1}, 1), kNone, {kGreen, kBlue, kRed, kRed}},
      {"rle4", Paletted(4, 3, 1, {3, 0x12, 0, 1}, 2), kNone, {kRed, kGreen, kRed}},
      // SDL's reader cuts a run at the row's end, and stops at a jump off the
      // picture, leaving the rest at the first colour.
      {"rle8 run past the row", Paletted(8, 2, 1, {200, 1, 0, 1}, 1), kNone, {kRed, kRed}},
      {"rle8 delta off the picture",
       Paletted(8, 2, 2, {0, 2, 100, 100, 1, 1, 0, 1}, 1),
       kNone,
       {kBlack, kBlack, kBlack, kBlack}},
      {"rle8 without an end", Paletted(8, 2, 2, {2, 1}, 1), kCorrupt, {}},
      {"rle8 absolute run cut", Paletted(8, 4, 1, {0, 4, 1, 2}, 1), kCorrupt, {}},
      {"rle4 on a 24-bit file", With(kGood24, [](Bmp& b) { b.compression = 2; }), kCorrupt, {}},
      // Palettes: indices past the palette, palettes larger than possible.
      {"8-bit index past the palette", Paletted(8, 3, 1, {1, 7, 1, 0}), kCorrupt, {}},
      {"4-bit index past the palette", Paletted(4, 2, 1, {0x1F, 0, 0, 0}), kCorrupt, {}},
      {"rle8 index past the palette", Paletted(8, 2, 1, {2, 200, 0, 1}, 1), kNone, {kBlack, kBlack}},
      {"300 palette entries",
       With(Paletted(8, 3, 1, {1, 2, 3, 0}), [](Bmp& b) { b.colours_used = 300; }),
       kCorrupt,
       {}},
      // Bit fields, sensible and odd.
      {"16-bit 5-6-5",
       With(Plain24(2, 1, {0x00, 0xF8, 0xE0, 0x07}),
            [](Bmp& b) {
              b.bits = 16, b.compression = 3, b.masks = {0xF800, 0x07E0, 0x001F};
            }),
       kNone,
       {kRed, PackRgb(0, 254, 0)}},  // as SDL widens six bits to eight
      {"32-bit masks in another order",
       With(Plain24(1, 1, {0x40, 0x11, 0x22, 0x33}),
            [](Bmp& b) {
              b.bits = 32, b.compression = 3, b.masks = {0x0000FF00, 0x00FF0000, 0xFF000000};
            }),
       kNone,
       {0x33112233u},
       true},
      {"32-bit zero masks",
       With(Plain24(1, 1, {1, 2, 3, 4}),
            [](Bmp& b) {
              b.bits = 32, b.compression = 3, b.masks = {0, 0, 0};
            }),
       kNone,
       {0x04030201u},
       true},
      {"16-bit overlapping masks",
       With(Plain24(2, 1, {0xFF, 0xFF, 0, 0}),
            [](Bmp& b) {
              b.bits = 16, b.compression = 3, b.masks = {0xFFFF, 0xFFFF, 0xFFFF};
            }),
       kCorrupt,
       {}},
      {"16-bit masks cut off by the file's end",
       With(Plain24(2, 1, {}), [](Bmp& b) { b.bits = 16, b.compression = 3, b.masks = {0xF800}; }),
       kCorrupt,
       {}},
  };
}

// The cases straight through the decoder the game uses.
TEST(HostileBmpTest, EachFileGivesItsPictureOrItsReason) {
  for (const Case& c : Cases()) {
    Image image;
    const std::vector<std::uint8_t> bytes = c.bmp.Bytes();
    EXPECT_EQ(DecodeBmp(bytes, image), c.problem) << c.name;
    if (c.problem != AssetProblem::kNone || ::testing::Test::HasFailure()) continue;
    EXPECT_EQ(image.pixels.pixels, c.picture) << c.name;
    EXPECT_EQ(image.has_alpha, c.has_alpha) << c.name;
  }
}

// Drawing straight from the bytes shows what drawing the decoded image shows,
// with and without transparency, and draws nothing for a bad file.
TEST(HostileBmpTest, DrawingFromTheFileMatchesDrawingTheDecodedImage) {
  for (const Case& c : Cases()) {
    for (const bool transparent : {false, true}) {
      BackScreenBuffer from_file;
      from_file.Fill(kGrey);
      Image scratch;
      const std::vector<std::uint8_t> bytes = c.bmp.Bytes();
      EXPECT_EQ(DrawBmp(bytes, from_file, 5, 7, transparent, scratch), c.problem) << c.name;

      PixelBuffer expected(kScreenWidth, kScreenHeight, kGrey);
      Image decoded;
      if (DecodeBmp(bytes, decoded) == AssetProblem::kNone) DrawImageOnto(expected, decoded, 5, 7, transparent);
      EXPECT_TRUE(from_file.Pixels().pixels == expected.pixels) << c.name << (transparent ? ", transparent" : "");
    }
  }
}

// A whole-screen background over a cleared screen takes the shortcut that
// writes black where the key skips; the result must not show it.
TEST(HostileBmpTest, ClearedScreenUnderAKeyedBackgroundStaysBlackWhereItIsBlack) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kScreenWidth) * kScreenHeight * 3, 0);
  pixels[3] = 200;  // the second pixel of the bottom row is blue
  const std::vector<std::uint8_t> bytes = Plain24(kScreenWidth, kScreenHeight, pixels).Bytes();
  for (const int x : {0, -1, 1}) {
    BackScreenBuffer screen;
    screen.Fill(kGrey);
    screen.Clear();
    Image scratch;
    ASSERT_EQ(DrawBmp(bytes, screen, x, 0, true, scratch), AssetProblem::kNone);
    const PixelBuffer& shown = screen.Pixels();
    for (int i = 0; i < kScreenWidth; ++i) {
      const std::uint32_t want = (i == 1 + x) ? PackRgb(0, 0, 200) : kBlack;
      ASSERT_EQ(shown.at(i, kScreenHeight - 1), want) << "x " << x << ", pixel " << i;
    }
    EXPECT_EQ(shown.at(320, 0), kBlack) << "x " << x;
  }
}

// The platform operations, with the files on disk, on the headless host.
class HostileImageFileTest : public GameTest {
 protected:
  // Lines of the log that name `file` (made absolute) and give `reason`.
  int LogLinesNaming(const fs::path& file, const std::string& reason) const {
    std::ifstream log(scratch_.path() / "Log.txt");
    const std::string path = (scratch_.path() / file).lexically_normal().string();
    int count = 0;
    for (std::string line; std::getline(log, line);) {
      count += line.find(path) != std::string::npos && line.find("(" + reason + ")") != std::string::npos;
    }
    return count;
  }

  static void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // Loading and drawing `name` each refuse it with one log line giving
  // `reason`, and the screen is left as it was.
  void ExpectRefused(const std::string& name, const std::string& reason) {
    ClearDrawTarget();
    EXPECT_EQ(LoadImage(name.c_str()), -1) << name;
    EXPECT_EQ(DrawImageFile(0, 0, name.c_str(), 1), -1) << name;
    EXPECT_GE(LogLinesNaming(name, reason), 1) << name << " should be refused as " << reason;
    for (std::uint32_t pixel : BackScreen().pixels) ASSERT_EQ(pixel, kBlack) << name;
  }
};

TEST_F(HostileImageFileTest, EachCaseLoadsAndDrawsOrIsRefusedWithItsReason) {
  int index = 0;
  for (const Case& c : Cases()) {
    const std::string name = "case" + std::to_string(index++) + ".bmp";
    WriteFile(name, c.bmp.Bytes());
    if (c.problem != AssetProblem::kNone) {
      ExpectRefused(name, DescribeAssetProblem(c.problem));
    } else {
      EXPECT_GE(LoadImage(name.c_str()), 0) << c.name;
      EXPECT_EQ(DrawImageFile(0, 0, name.c_str(), 1), 0) << c.name;
    }
  }
}

TEST_F(HostileImageFileTest, WhatIsNotAPlainFileOfASaneSizeIsRefused) {
  WriteFile("empty.bmp", {});
  fs::create_directory("folder.bmp");
  // Larger than any picture we draw: only its size is looked at.
  std::ofstream("huge.bmp") << "BM";
  fs::resize_file("huge.bmp", kMaxImageFileBytes + 1);
  ExpectRefused("absent.bmp", "missing");
  ExpectRefused("empty.bmp", "corrupt");
  ExpectRefused("folder.bmp", "not a regular file");
  ExpectRefused("huge.bmp", "too large");
#if !defined(_WIN32)
  ASSERT_EQ(::mkfifo("fifo.bmp", 0600), 0);  // no writer: opening it must not block
  fs::create_symlink("loop_b.bmp", "loop_a.bmp");
  fs::create_symlink("loop_a.bmp", "loop_b.bmp");
  ExpectRefused("fifo.bmp", "not a regular file");
  ExpectRefused("loop_a.bmp", "not a regular file");
#endif
}

#if !defined(_WIN32)
TEST_F(HostileImageFileTest, AnUnreadableFileIsRefused) {
  WriteFile("locked.bmp", kGood24.Bytes());
  fs::permissions("locked.bmp", fs::perms::none);
  // Root reads any file; as another file-system user (for this thread only,
  // and with root's file capabilities dropped) the permissions count.
  const bool as_root = ::geteuid() == 0;
  if (as_root) ::setfsuid(65534);
  ClearDrawTarget();
  const int loaded = LoadImage("locked.bmp");
  const int drawn = DrawImageFile(0, 0, "locked.bmp", 1);
  if (as_root) ::setfsuid(0);
  EXPECT_EQ(loaded, -1);
  EXPECT_EQ(drawn, -1);
  EXPECT_GE(LogLinesNaming("locked.bmp", "unreadable"), 1);
}
#endif

// The files that once froze or killed the game (the fuzzer's hostile seeds),
// each the background of a game of its own: refused with its own log line
// giving its reason, on every tick, and the game runs on.
struct HostileBackground {
  const char* file;  // in tests/fixtures/hostile/bmp
  const char* reason;
};
void PrintTo(const HostileBackground& hostile, std::ostream* out) { *out << hostile.file; }
const HostileBackground kHostileBackgrounds[] = {
    {"24bit-16580592x28.bmp", "too large"},  {"24bit-1x2147483647-truncated.bmp", "too large"},
    {"24bit-1x2147483647.bmp", "too large"}, {"24bit-3x33554430.bmp", "too large"},
    {"32bit-3x33554432.bmp", "too large"},   {"4bit-6291461x4867.bmp", "corrupt"},
    {"rle4-771751941x3.bmp", "too large"},   {"rle4-80000x80000.bmp", "too large"},
    {"rle8-20000x20000.bmp", "too large"},
};
const fs::path kHostileBmps = fs::path(PELLATINE_SOURCE_DIR) / "tests" / "fixtures" / "hostile" / "bmp";

class HostileBackgroundTest : public HostileImageFileTest, public ::testing::WithParamInterface<HostileBackground> {};

TEST_P(HostileBackgroundTest, IsRefusedWithItsOwnLogLineAndTheGameRunsOn) {
  const HostileBackground& hostile = GetParam();
  fs::create_directories("Vorlane");
  fs::copy_file(kHostileBmps / hostile.file, "Vorlane/haikei.bmp", fs::copy_options::overwrite_existing);
  EXPECT_EQ(LogLinesNaming("Vorlane/haikei.bmp", hostile.reason), 0) << "a fresh log";
  EXPECT_EQ(Tick(), 2);
  EXPECT_EQ(Tick(), 2);
  EXPECT_GE(LogLinesNaming("Vorlane/haikei.bmp", hostile.reason), 1);
  EXPECT_EQ(LoadImage("Vorlane\\haikei.bmp"), -1);
}

INSTANTIATE_TEST_SUITE_P(Seeds, HostileBackgroundTest, ::testing::ValuesIn(kHostileBackgrounds),
                         [](const ::testing::TestParamInfo<HostileBackground>& seed) {
                           std::string name = seed.param.file;
                           name = name.substr(0, name.find('.'));
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

// Every hostile seed of the image fuzzer's corpus is a fixture above, and
// every fixture has its case: a new one cannot be left to the fuzzer alone.
TEST(HostileBackgroundFilesTest, TheFixturesAreTheFuzzersHostileSeedsAndEachHasItsCase) {
  std::set<std::string> fixtures;
  for (const auto& entry : fs::directory_iterator(kHostileBmps)) fixtures.insert(entry.path().filename().string());
  std::set<std::string> cased;
  for (const HostileBackground& hostile : kHostileBackgrounds) cased.insert(hostile.file);
  EXPECT_EQ(fixtures, cased);
  const fs::path corpus = fs::path(PELLATINE_SOURCE_DIR) / "fuzz" / "corpus" / "image_draw";
  for (const auto& entry : fs::directory_iterator(corpus)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with("hostile-")) continue;
    const fs::path fixture = kHostileBmps / name.substr(std::string("hostile-").size());
    ASSERT_TRUE(fs::exists(fixture)) << name << " is not among the fixtures";
    EXPECT_EQ(fs::file_size(fixture), fs::file_size(entry.path())) << name;
  }
}

// A 32-bit file blends by its fourth byte whatever it holds: all zero is
// fully transparent (not "no alpha"), and opaque drawing ignores it.
TEST_F(HostileImageFileTest, ThirtyTwoBitFilesBlendByTheirFourthByte) {
  struct AlphaCase {
    const char* name;
    Bmp bmp;
    std::vector<std::uint32_t> keyed;  // over grey, transparency on
  } const cases[] = {
      {"all zero", With(Plain24(2, 1, {0, 0, 255, 0, 255, 0, 0, 0}), [](Bmp& b) { b.bits = 32; }), {kGrey, kGrey}},
      {"mixed",
       With(Plain24(3, 1, {0, 0, 255, 255, 255, 0, 0, 0, 0, 0, 255, 128}), [](Bmp& b) { b.bits = 32; }),
       {kRed, kGrey, PackRgb(132, 4, 4)}},
      {"bit fields naming no alpha",
       With(Plain24(2, 1, {0, 0, 255, 0, 255, 0, 0, 255}),
            [](Bmp& b) {
              b.bits = 32, b.compression = 3, b.masks = {0x00FF0000, 0x0000FF00, 0x000000FF};
            }),
       {kGrey, kBlue}},
  };
  WriteFile("grey.bmp", Plain24(3, 2, std::vector<std::uint8_t>(24, 9)).Bytes());
  for (const AlphaCase& c : cases) {
    WriteFile("alpha.bmp", c.bmp.Bytes());
    const int image = LoadImage("alpha.bmp");
    ASSERT_GE(image, 0) << c.name;
    for (const bool from_file : {false, true}) {
      ClearDrawTarget();
      // Grey under the picture, so what blends through shows.
      DrawImageFile(0, 0, "grey.bmp", 0);
      if (from_file) {
        EXPECT_EQ(DrawImageFile(0, 0, "alpha.bmp", 1), 0);
      } else {
        EXPECT_EQ(DrawImage(0, 0, image, 1), 0);
      }
      for (std::size_t x = 0; x < c.keyed.size(); ++x) {
        EXPECT_EQ(BackScreen().at(static_cast<int>(x), 0), c.keyed[x]) << c.name << ", pixel " << x;
      }
      DrawImage(0, 1, image, 0);
      EXPECT_EQ(BackScreen().at(0, 1) >> 24, 0xFFu) << c.name << ": opaque drawing ignores the fourth byte";
    }
  }
}

}  // namespace
