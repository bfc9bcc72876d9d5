// Reading asset files: what is not a plain file of a sane size is refused
// with its reason, and nothing in the asset folder can make the read block.
#include "platform/files/asset_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/portable.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace {

namespace fs = std::filesystem;

class AssetFileTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = MakeUniqueTempFolder("pellatine-asset-file-"); }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path Write(const std::string& name, std::size_t size) {
    const fs::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
    return path;
  }

  fs::path folder_;
};

TEST_F(AssetFileTest, ReadsARegularFileWholeWithinItsCap) {
  std::vector<std::uint8_t> bytes(7, 0);  // old contents never leak into the result
  EXPECT_EQ(ReadAssetFile(Write("ok.bin", 1000), 1000, bytes), AssetProblem::kNone);
  EXPECT_EQ(bytes, std::vector<std::uint8_t>(1000, 'x'));
  EXPECT_EQ(ReadAssetFile(Write("empty.bin", 0), 1000, bytes), AssetProblem::kNone);
  EXPECT_TRUE(bytes.empty());
}

TEST_F(AssetFileTest, RefusesWhatIsNotAPlainFileOfASaneSize) {
  Write("big.bin", 1001);
  fs::create_directory(folder_ / "folder");
#if !defined(_WIN32)
  ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0600), 0);  // no writer: opening it must not block
  fs::create_symlink(folder_ / "loop_a", folder_ / "loop_b");
  fs::create_symlink(folder_ / "loop_b", folder_ / "loop_a");
#endif
  struct Case {
    const char* name;
    AssetProblem problem;
  } const cases[] = {
    {"absent.bin", AssetProblem::kMissing},
    {"folder/absent/deeper.bin", AssetProblem::kMissing},
    {"big.bin", AssetProblem::kTooLarge},
    {"folder", AssetProblem::kNotRegularFile},
#if !defined(_WIN32)
    {"fifo", AssetProblem::kNotRegularFile},
    {"loop_a", AssetProblem::kNotRegularFile},
#endif
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(ReadAssetFile(folder_ / c.name, 1000, bytes), c.problem) << c.name;
    EXPECT_TRUE(bytes.empty()) << c.name;
  }
}

}  // namespace
