// Digests of the game's asset files as a recording holds them: right in a
// folder named with characters outside any ANSI code page (the wide API on
// Windows), refused for what the loader would refuse unread (too large, a
// folder) and for any file that is not the game's, and a difference named
// with the recording's bytes escaped.
#include "platform/recording/asset_digest.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/command_line/utf8_arguments.h"
#include "platform/drawing/bmp_header.h"
#include "support/portable.h"

namespace fs = std::filesystem;

namespace {

class AssetDigestTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        MakeUniqueTempFolder("pellatine-digest-") / PathFromUtf8("J\xC3\xBCrgen \xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0");
    fs::create_directories(folder_ / "Vorlane");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_.parent_path(), ignored);
  }
  fs::path Put(const char* name, const std::string& bytes) const {
    const fs::path path = folder_ / "Vorlane" / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  fs::path folder_;
};

TEST_F(AssetDigestTest, AFileInAFolderOfAnyNameIsDigestedWhole) {
  const std::string bytes = "BM picture bytes\r\n\x00\xff";
  const RecordedAsset asset = DigestAsset("Vorlane\\pshot.bmp", Put("pshot.bmp", bytes));
  ASSERT_TRUE(asset.found);
  EXPECT_EQ(asset.size, bytes.size());
  EXPECT_EQ(asset.crc32, crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
  // The sound with a blank at the end of its name, as the game names it.
  EXPECT_TRUE(DigestAsset("Vorlane\\kuria se_quorvelin_onepoint01.ogg ", Put("kuria.ogg", "OggS")).found);
}

TEST_F(AssetDigestTest, WhatTheLoaderWouldRefuseUnreadIsRecordedAsRefused) {
  const fs::path large = Put("haikei.bmp", "BM");
  fs::resize_file(large, kMaxImageFileBytes + 1);
  fs::create_directory(folder_ / "Vorlane" / "rikejo.bmp");
  const struct {
    const char* game_path;
    fs::path host_path;
  } cases[] = {
      {"Vorlane\\haikei.bmp", large},                               // over the loader's cap
      {"Vorlane\\rikejo.bmp", folder_ / "Vorlane" / "rikejo.bmp"},  // a folder
      {"Vorlane\\samura.bmp", folder_ / "Vorlane" / "samura.bmp"},  // missing
      {"Vorlane\\notes.txt", Put("notes.txt", "not the game's")},   // not one of the game's files
      {"..\\Log.txt", Put("log.txt", "not the game's either")},
  };
  for (const auto& c : cases) EXPECT_FALSE(DigestAsset(c.game_path, c.host_path).found) << c.game_path;
}

TEST_F(AssetDigestTest, ADifferenceIsNamedAndTheSameFilesAreNone) {
  const fs::path here = Put("eshot.bmp", "BM12");
  const RecordedAsset same = DigestAsset("Vorlane\\eshot.bmp", here);
  EXPECT_EQ(AssetDifference(same, here), "");
  RecordedAsset missing{"Vorlane\\eshot.bmp", false, 0, 0};
  EXPECT_EQ(AssetDifference(missing, folder_ / "none.bmp"), "") << "missing then and now";
  EXPECT_EQ(AssetDifference(missing, here),
            "asset 'Vorlane\\eshot.bmp' differs from the recording's: recorded missing or refused, here 4 bytes, "
            "CRC-32 " +
                Hex32(same.crc32));
  RecordedAsset odd{"Vorlane\\\x1b[2J", true, 1, 0};
  EXPECT_TRUE(AssetDifference(odd, here).starts_with("asset 'Vorlane\\\\x1b[2J' differs"))
      << AssetDifference(odd, here);
}

}  // namespace
