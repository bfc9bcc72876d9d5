// The data folder on Windows: finding out whether the game's own folder can
// be written leaves nothing behind in it (the probe file goes as it is
// closed), however often it is asked.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/files/data_folder.h"
#include "support/game_fixture.h"

namespace fs = std::filesystem;

namespace {

std::set<fs::path> Listing(const fs::path& folder) {
  std::set<fs::path> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

TEST(DataFolderWindowsTest, TheWriteProbeLeavesNothingInTheGamesFolder) {
  wchar_t module[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameW(nullptr, module, MAX_PATH), 0u);
  const fs::path program = fs::path(module).parent_path();
  // The game's folder is the one beside the program with Vorlane/ in it.
  const bool made_vorlane = fs::create_directory(program / "Vorlane");
  const std::set<fs::path> before = Listing(program);
  {
    const ScratchDirectory elsewhere;  // started from a folder without Vorlane/
    for (int i = 0; i < 3; ++i) {
      const FolderFacts facts = GatherFolderFacts();
      ASSERT_TRUE(facts.installed_data.has_value()) << program;
      EXPECT_TRUE(facts.data_folder_writable) << *facts.installed_data;
    }
  }
  EXPECT_EQ(Listing(program), before);
  if (made_vorlane) fs::remove(program / "Vorlane");
}

}  // namespace
