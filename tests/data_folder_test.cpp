// Where the game reads its assets and writes its log: a folder holding
// Vorlane/ keeps everything in that folder; an installed game started
// elsewhere reads its data folder and logs under the player's state folder.
#include "platform/files/data_folder.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/game_fixture.h"

namespace {

namespace fs = std::filesystem;

TEST(DataFolderTest, ChoosesAssetAndLogFoldersFromWhereTheGameStarted) {
#if defined(_WIN32)
  GTEST_SKIP() << "the installed layout and its XDG state folder are Linux's; on Windows the game starts "
                  "from its unzipped folder";
#endif
  const fs::path installed = "/usr/share/games/pellatine";
  struct Case {
    const char* what;
    bool working_folder_has_assets;
    std::optional<fs::path> installed_data;
    const char* xdg_state_home;
    const char* home;
    fs::path asset_base;
    fs::path log_file;
  } const cases[] = {
      {"started where Vorlane/ is", true, installed, "/state", "/home/a", "", "Log.txt"},
      {"a source checkout started where Vorlane/ is", true, std::nullopt, "", "/home/a", "", "Log.txt"},
      {"no installed data: as before", false, std::nullopt, "/state", "/home/a", "", "Log.txt"},
      {"installed, XDG_STATE_HOME set", false, installed, "/state", "/home/a", installed, "/state/pellatine/Log.txt"},
      {"installed, the default state folder", false, installed, "", "/home/a", installed,
       "/home/a/.local/state/pellatine/Log.txt"},
      {"installed, a relative XDG_STATE_HOME is ignored", false, installed, "state", "/home/a", installed,
       "/home/a/.local/state/pellatine/Log.txt"},
      {"installed, a trailing slash", false, installed, "/state/", "", installed, "/state/pellatine/Log.txt"},
      {"installed, no usable home: no log", false, installed, "", "relative", installed, ""},
      {"installed, nothing set: no log", false, installed, "", "", installed, ""},
  };
  for (const auto& c : cases) {
    const DataFolders folders =
        ChooseDataFolders({c.working_folder_has_assets, c.installed_data, c.xdg_state_home, c.home});
    EXPECT_EQ(folders.asset_base, c.asset_base) << c.what;
    EXPECT_EQ(folders.log_file, c.log_file) << c.what;
    EXPECT_EQ(folders.log_folder, c.log_file.parent_path()) << c.what;
  }
}

TEST(DataFolderTest, GamePathsResolveTheGamesWayUnderTheBase) {
  struct Case {
    const char* base;
    const char* game;
    const char* host;
  } const cases[] = {
      {"", "Vorlane\\haikei.bmp", "Vorlane/haikei.bmp"},
      {"", "Vorlane\\kuria se_quorvelin_onepoint01.ogg ", "Vorlane/kuria se_quorvelin_onepoint01.ogg"},
      {"/usr/share/games/pellatine", "Vorlane\\haikei.bmp", "/usr/share/games/pellatine/Vorlane/haikei.bmp"},
      {"/usr/share/games/pellatine", "Vorlane\\over se_quorvelin_onepoint31.ogg  ",
       "/usr/share/games/pellatine/Vorlane/over se_quorvelin_onepoint31.ogg"},
      // ".." climbs one folder above the base, as it climbed above the working folder.
      {"/usr/share/games/pellatine", "..\\x.bmp", "/usr/share/games/pellatine/../x.bmp"},
      {"", "..\\x.bmp", "../x.bmp"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResolveGamePath(c.base, c.game), fs::path(c.host).make_preferred()) << c.base << " + " << c.game;
  }
}

TEST(DataFolderTest, SeesVorlaneInTheWorkingFolderAndCreatesTheLogFolder) {
  ScratchDirectory scratch;
  EXPECT_FALSE(GatherFolderFacts().working_folder_has_assets);
  fs::create_directory("Vorlane");
  EXPECT_TRUE(GatherFolderFacts().working_folder_has_assets);

  DataFolders folders;
  folders.log_folder = scratch.path() / "state" / "pellatine";
  EXPECT_TRUE(PrepareLogFolder(folders));
  EXPECT_TRUE(fs::is_directory(folders.log_folder));
  std::ofstream(scratch.path() / "file") << "in the way";
  folders.log_folder = scratch.path() / "file" / "pellatine";
  EXPECT_FALSE(PrepareLogFolder(folders));
}

}  // namespace
