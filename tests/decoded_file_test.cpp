// The picture drawn from an image file follows the file: kept only while the
// file is unchanged, and after any change exactly what a fresh decode of the
// file gives, from the very next draw.
#include "platform/drawing/decoded_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "platform/drawing/image.h"
#include "platform/files/file_identity.h"
#include "support/bmp_fixture.h"
#include "support/game_fixture.h"
#include "support/portable.h"

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kHour = 3600LL * 1'000'000'000;
constexpr std::int64_t kSecond = 1'000'000'000;

// A clock an hour ahead: every file the test has just written already looks
// old, so only the file's identity can tell that it changed.
std::int64_t ClockAnHourAhead() { return FileClockNow() + kHour; }

void WriteSolid(const fs::path& path, std::uint32_t colour) { WriteBmp(path, 4, 3, std::vector(12, colour)); }

// What a fresh decode of the file gives.
std::vector<std::uint32_t> FreshDecode(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  Image image;
  EXPECT_EQ(DecodeBmp(bytes, image), AssetProblem::kNone) << path;
  return image.pixels.pixels;
}

struct Taken {
  AssetProblem problem;
  bool read;  // the file's bytes were read
  std::vector<std::uint32_t> pixels;
};

Taken Take(DecodedFile& decoded, const fs::path& path) {
  std::vector<std::uint8_t> bytes;
  const Image* picture = nullptr;
  const AssetProblem problem = decoded.Take(path, bytes, picture);
  return {problem, !bytes.empty(), picture ? picture->pixels.pixels : std::vector<std::uint32_t>{}};
}

// Rewrites the file in place: the same inode and size, new pixels, its
// modification time set back to what it was (the change time still moves).
void RewriteWithOldTime(const fs::path& path, std::uint32_t colour) {
  const fs::file_time_type old_time = fs::last_write_time(path);
  WriteSolid(path, colour);
  fs::last_write_time(path, old_time);
  ASSERT_EQ(fs::last_write_time(path), old_time) << "the old time could not be put back";
}

// Sets the file's modification time to a whole second, which every system
// can set back exactly (Windows' C library sets whole seconds only).
void SetWholeSecondTime(const fs::path& path) {
  const auto now = std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now());
  fs::last_write_time(path, now - std::chrono::seconds(10));
}

constexpr std::uint32_t kFirstColour = PackRgb(200, 10, 10);
constexpr std::uint32_t kSecondColour = PackRgb(10, 200, 10);

struct Change {
  const char* name;
  // The file drawn ("picture.bmp", or "link.bmp" for a symbolic link to it).
  const char* drawn;
  // Done to the files after the first draw.
  void (*change)(const fs::path& folder);
};

// Points folder/link.bmp at `target`; false where links cannot be made
// (Wine's CreateSymbolicLinkW says it made one and makes nothing).
bool MakeLink(const fs::path& folder, const char* target) {
  std::error_code error;
  fs::remove(folder / "link.bmp", error);
  return LinkFile(folder / target, folder / "link.bmp") && std::ifstream(folder / "link.bmp").is_open();
}

const Change kChanges[] = {
    {"rewritten in place with the same size", "picture.bmp",
     [](const fs::path& folder) { WriteSolid(folder / "picture.bmp", kSecondColour); }},
    {"replaced by a rename", "picture.bmp",
     [](const fs::path& folder) {
       WriteSolid(folder / "new.bmp", kSecondColour);
       fs::rename(folder / "new.bmp", folder / "picture.bmp");
     }},
    {"rewritten, its modification time set back", "picture.bmp",
     [](const fs::path& folder) { RewriteWithOldTime(folder / "picture.bmp", kSecondColour); }},
    {"removed and put back", "picture.bmp",
     [](const fs::path& folder) {
       fs::remove(folder / "picture.bmp");
       WriteSolid(folder / "picture.bmp", kSecondColour);
     }},
    {"a symbolic link turned to another file", "link.bmp",
     [](const fs::path& folder) { ASSERT_TRUE(MakeLink(folder, "other.bmp")); }},
};

class DecodedFileTest : public ::testing::Test {
 protected:
  ScratchDirectory scratch_;
};

TEST_F(DecodedFileTest, AnUnchangedFileIsOpenedButNotReadAgain) {
  WriteSolid("picture.bmp", kFirstColour);
  DecodedFile decoded(ClockAnHourAhead);
  const Taken first = Take(decoded, "picture.bmp");
  EXPECT_TRUE(first.read);
  EXPECT_EQ(first.pixels, FreshDecode("picture.bmp"));
  for (int draw = 0; draw < 3; ++draw) {
    const Taken again = Take(decoded, "picture.bmp");
    EXPECT_EQ(again.problem, AssetProblem::kNone);
    EXPECT_FALSE(again.read) << "draw " << draw;
    EXPECT_EQ(again.pixels, first.pixels);
  }
  // A file written just now, with the real clock, is read on every draw.
  DecodedFile real_clock;
  for (int draw = 0; draw < 2; ++draw) EXPECT_TRUE(Take(real_clock, "picture.bmp").read) << "draw " << draw;
}

TEST_F(DecodedFileTest, EveryChangeShowsFromTheNextDraw) {
  for (const Change& c : kChanges) {
    SCOPED_TRACE(c.name);
    const fs::path folder = fs::current_path() / c.name;
    fs::create_directory(folder);
    WriteSolid(folder / "picture.bmp", kFirstColour);
    SetWholeSecondTime(folder / "picture.bmp");
    WriteSolid(folder / "other.bmp", kSecondColour);
    if (std::string(c.drawn) == "link.bmp" && !MakeLink(folder, "picture.bmp")) {
      std::cout << "no symbolic links here: case left out\n";
      continue;
    }
    const fs::path drawn = folder / c.drawn;
    DecodedFile decoded(ClockAnHourAhead);
    const Taken before = Take(decoded, drawn);
    ASSERT_EQ(before.problem, AssetProblem::kNone);
    ASSERT_FALSE(Take(decoded, drawn).read) << "the unchanged file was read again: the case would prove nothing";

    c.change(folder);
    const std::vector<std::uint32_t> fresh = FreshDecode(drawn);
    ASSERT_NE(fresh, before.pixels);
    for (int draw = 0; draw < 2; ++draw) {
      const Taken after = Take(decoded, drawn);
      EXPECT_EQ(after.problem, AssetProblem::kNone);
      EXPECT_EQ(after.pixels, fresh) << "draw " << draw;
    }
  }
}

TEST_F(DecodedFileTest, AMissingOrBrokenFileIsLookedForAgainAndNeverKept) {
  WriteSolid("picture.bmp", kFirstColour);
  DecodedFile decoded(ClockAnHourAhead);
  ASSERT_EQ(Take(decoded, "picture.bmp").problem, AssetProblem::kNone);
  fs::remove("picture.bmp");
  for (int draw = 0; draw < 2; ++draw) {
    const Taken missing = Take(decoded, "picture.bmp");
    EXPECT_EQ(missing.problem, AssetProblem::kMissing);
    EXPECT_TRUE(missing.pixels.empty());
  }
  // A broken file is refused on every draw, read each time.
  std::ofstream("picture.bmp", std::ios::binary) << "BM not really a bitmap";
  for (int draw = 0; draw < 2; ++draw) {
    const Taken broken = Take(decoded, "picture.bmp");
    EXPECT_EQ(broken.problem, AssetProblem::kCorrupt);
    EXPECT_TRUE(broken.read);
    EXPECT_TRUE(broken.pixels.empty());
  }
  // Another path is not the kept one.
  WriteSolid("picture.bmp", kFirstColour);
  WriteSolid("other.bmp", kSecondColour);
  ASSERT_EQ(Take(decoded, "picture.bmp").pixels, FreshDecode("picture.bmp"));
  const Taken other = Take(decoded, "other.bmp");
  EXPECT_TRUE(other.read);
  EXPECT_EQ(other.pixels, FreshDecode("other.bmp"));
}

// Through the game's own draw, with the game's real background in a folder
// linked to the source tree's, whose files are old enough to be kept from
// the first draw: the kept picture lands on the screen exactly as a fresh
// decode of the file does, over black and over another picture.
class KeptBackgroundTest : public GameTest {};

Image DecodedFrom(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  Image image;
  EXPECT_EQ(DecodeBmp(bytes, image), AssetProblem::kNone) << path;
  return image;
}

TEST_F(KeptBackgroundTest, IsDrawnAsAFreshDecodeOfItsFile) {
  const fs::path source = fs::path(PELLATINE_SOURCE_DIR) / "Vorlane";
  LinkOrCopyFolder(source, "Kept");
  const Image fresh = DecodedFrom(source / "haikei.bmp");
  // The fixture's own background, with no black pixel, under the real one.
  const Image under = DecodedFrom(fs::path("Vorlane") / "haikei.bmp");
  const int under_handle = LoadImage("Vorlane\\haikei.bmp");
  ASSERT_GE(under_handle, 0);
  for (int draw = 0; draw < 3; ++draw) {
    SCOPED_TRACE("draw " + std::to_string(draw));
    PixelBuffer expected(kScreenWidth, kScreenHeight);
    DrawImageOnto(expected, fresh, 0, 0, true);
    ClearDrawTarget();
    ASSERT_EQ(DrawImageFile(0, 0, "Kept\\haikei.bmp", 1), 0);
    EXPECT_EQ(BackScreen().pixels, expected.pixels) << "over black";

    expected = PixelBuffer(kScreenWidth, kScreenHeight);
    DrawImageOnto(expected, under, 0, 0, false);
    DrawImageOnto(expected, fresh, 7, -5, true);
    ClearDrawTarget();
    DrawImage(0, 0, under_handle, 0);
    ASSERT_EQ(DrawImageFile(7, -5, "Kept\\haikei.bmp", 1), 0);
    EXPECT_EQ(BackScreen().pixels, expected.pixels) << "over another picture, clipped";

    ClearDrawTarget();
    ASSERT_EQ(DrawImageFile(0, 0, "Kept\\haikei.bmp", 0), 0);
    EXPECT_EQ(BackScreen().pixels, fresh.pixels.pixels) << "opaque";
  }
}

// Two changes inside one step of the file system's clock can leave the same
// times: with the real clock a file changed that recently is read again on
// every draw. The writes are repeated until both land on one time stamp
// where the file system's stamps are that coarse.
TEST_F(DecodedFileTest, TwoChangesWithinOneTimestampStepBothShow) {
  DecodedFile decoded;
  bool same_stamp = false;
  for (int attempt = 0; attempt < 50 && !same_stamp; ++attempt) {
    WriteSolid("picture.bmp", kFirstColour);
    const fs::file_time_type first_time = fs::last_write_time("picture.bmp");
    ASSERT_EQ(Take(decoded, "picture.bmp").pixels, FreshDecode("picture.bmp"));
    WriteSolid("picture.bmp", kSecondColour);
    same_stamp = fs::last_write_time("picture.bmp") == first_time;
    ASSERT_EQ(Take(decoded, "picture.bmp").pixels, FreshDecode("picture.bmp")) << "attempt " << attempt;
  }
  if (!same_stamp) std::cout << "this file system stamped every change apart\n";
}

// The rule itself, on identities made by hand: trusted only when every part
// is the same and the change was already older than the last read by more
// than the step.
TEST(FileIdentityTest, UnchangedOnlyWhenAllIsTheSameAndTheChangeWasOldEnough) {
  FileIdentity last;
  last.device = 8;
  last.file = 1234;
  last.size = 921654;
  last.modified_ns = 1000 * kSecond;
  last.changed_ns = 1000 * kSecond + 5;
  last.changes = 3;
  last.taken_at_ns = 2000 * kSecond;
  struct Case {
    const char* name;
    void (*edit)(FileIdentity& last, FileIdentity& now);
    bool unchanged;
  } const cases[] = {
      {"all the same, changed long before", [](FileIdentity&, FileIdentity&) {}, true},
      {"another device", [](FileIdentity&, FileIdentity& now) { ++now.device; }, false},
      {"another file", [](FileIdentity&, FileIdentity& now) { ++now.file; }, false},
      {"another size", [](FileIdentity&, FileIdentity& now) { --now.size; }, false},
      {"another modification time", [](FileIdentity&, FileIdentity& now) { now.modified_ns -= 1; }, false},
      {"another change time", [](FileIdentity&, FileIdentity& now) { now.changed_ns += 1; }, false},
      {"another count of changes", [](FileIdentity&, FileIdentity& now) { ++now.changes; }, false},
      {"changed within the step before the read",
       [](FileIdentity& before, FileIdentity& now) {
         before.changed_ns = now.changed_ns = before.taken_at_ns - kFileTimestampStepNs + 1;
       },
       false},
      {"changed exactly one step before the read",
       [](FileIdentity& before, FileIdentity& now) {
         before.changed_ns = now.changed_ns = before.taken_at_ns - kFileTimestampStepNs;
       },
       false},
      {"changed after the read (a clock set back)",
       [](FileIdentity& before, FileIdentity& now) {
         before.changed_ns = now.changed_ns = before.taken_at_ns + kSecond;
       },
       false},
      {"modified in the future",
       [](FileIdentity& before, FileIdentity& now) {
         before.modified_ns = now.modified_ns = before.taken_at_ns + kHour;
       },
       false},
  };
  for (const auto& c : cases) {
    FileIdentity before = last;
    FileIdentity now = last;
    now.taken_at_ns = last.taken_at_ns + 33'000'000;
    c.edit(before, now);
    EXPECT_EQ(UnchangedSince(before, now), c.unchanged) << c.name;
  }
  EXPECT_GE(kFileTimestampStepNs, 2 * kSecond) << "less than FAT's two seconds";
}

}  // namespace
