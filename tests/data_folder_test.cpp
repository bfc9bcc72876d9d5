// Where the game reads its assets and writes its log: a folder holding
// Vorlane/ keeps everything in that folder; an installed game started
// elsewhere reads its data folder and logs under the player's state folder
// (Linux) or beside its program, else in the local app data folder (Windows).
#include "platform/files/data_folder.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/game_fixture.h"

namespace {

namespace fs = std::filesystem;

// Each row fills a FolderFacts by hand, so the choice is checked without creating the folders or
// setting the variables it names. The log goes to XDG_STATE_HOME or, failing that, under home only
// when the working folder has no assets and installed data was found.
TEST(DataFolderTest, ChoosesAssetAndLogFoldersFromWhereTheGameStarted) {
#if defined(_WIN32)
  // /state has no drive, so std::filesystem does not count it as absolute on Windows.
  GTEST_SKIP() << "the installed layout and its XDG state folder are Linux's; on Windows the game starts "
                  "from its unzipped folder";
#endif
  const fs::path installed = "/usr/share/games/pellatine";
  struct Case {
    const char* what;
    bool working_folder_has_assets;
    // With nullopt the game stays in the working folder, even when Vorlane/ is missing there too.
    std::optional<fs::path> installed_data;
    const char* xdg_state_home;
    const char* home;
    fs::path asset_base;
    // An empty path means that no log is written.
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
    FolderFacts facts;
    facts.working_folder_has_assets = c.working_folder_has_assets;
    facts.installed_data = c.installed_data;
    facts.xdg_state_home = c.xdg_state_home;
    facts.home = c.home;
    const DataFolders folders = ChooseDataFolders(facts);
    EXPECT_EQ(folders.asset_base, c.asset_base) << c.what;
    EXPECT_EQ(folders.log_file, c.log_file) << c.what;
    // parent_path() of a bare Log.txt is empty, so the working-folder rows expect no folder to
    // prepare, while /state/pellatine/Log.txt expects /state/pellatine.
    EXPECT_EQ(folders.log_folder, c.log_file.parent_path()) << c.what;
  }
}

TEST(DataFolderTest, AGameBesideItsProgramLogsBesideItUnlessThatFolderCannotBeWritten) {
  // Windows' rules, in paths absolute on whichever system runs the test.
  const fs::path root = fs::current_path().root_path();
  const fs::path game = root / "Games" / "Pellatine";
  const fs::path local = root / "Users" / "a" / "AppData" / "Local";
  struct Case {
    const char* what;
    // When true this settles both places: even with writable false, the log stays in the working
    // folder.
    bool working_folder_has_assets;
    bool writable;
    fs::path local_app_data;
    fs::path asset_base;
    fs::path log_file;
    // Listed separately because it is not simply the log's parent: for a log beside the program
    // the parent is the game folder, yet this stays empty.
    fs::path log_folder;
  } const cases[] = {
      {"started from its own folder", true, true, local, "", "Log.txt", ""},
      {"started from its own folder, read-only: as before", true, false, local, "", "Log.txt", ""},
      {"started elsewhere: the log beside the program", false, true, local, game, game / "Log.txt", ""},
      {"started elsewhere, the folder read-only", false, false, local, game, local / "Pellatine" / "Log.txt",
       local / "Pellatine"},
      {"started elsewhere, read-only, no local folder: no log", false, false, "", game, "", ""},
      {"started elsewhere, read-only, a relative local folder: no log", false, false, "Local", game, "", ""},
  };
  for (const auto& c : cases) {
    FolderFacts facts;
    facts.working_folder_has_assets = c.working_folder_has_assets;
    facts.installed_data = game;
    // Selects the rules under test; the table in the test above leaves this at its default and
    // expects the state folder instead.
    facts.log_beside_data = true;
    facts.data_folder_writable = c.writable;
    facts.local_app_data = c.local_app_data;
    facts.home = (root / "home" / "a").string();  // never used by these rules
    const DataFolders folders = ChooseDataFolders(facts);
    EXPECT_EQ(folders.asset_base, c.asset_base) << c.what;
    EXPECT_EQ(folders.log_file, c.log_file) << c.what;
    EXPECT_EQ(folders.log_folder, c.log_folder) << c.what;
  }
}

// ScratchDirectory moves the process into a new empty folder, so the first look finds no Vorlane
// and the relative name is then created there.
TEST(DataFolderTest, SeesVorlaneInTheWorkingFolderAndCreatesTheLogFolder) {
  ScratchDirectory scratch;
  EXPECT_FALSE(GatherFolderFacts().working_folder_has_assets);
  fs::create_directory("Vorlane");
  // The same call must now answer differently, so the facts have to be read from disk each time.
  EXPECT_TRUE(GatherFolderFacts().working_folder_has_assets);

  DataFolders folders;
  // Neither state nor pellatine exists yet, so both levels have to be created.
  folders.log_folder = scratch.path() / "state" / "pellatine";
  EXPECT_TRUE(PrepareLogFolder(folders));
  EXPECT_TRUE(fs::is_directory(folders.log_folder));
  // A plain file cannot hold a subfolder, so creation fails whatever rights the test runs with.
  // The temporary stream closes at the end of this statement, before the folder is tried.
  std::ofstream(scratch.path() / "file") << "in the way";
  folders.log_folder = scratch.path() / "file" / "pellatine";
  EXPECT_FALSE(PrepareLogFolder(folders));
}

}  // namespace
