// The settings kept between runs: read at the start (which writes nothing),
// written when the player changes something and only with what the player
// changed, never over a file that could not be read; a folder that cannot be
// written is one log line and the game plays on with the change in memory.
#include "platform/settings/settings_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#if !defined(_WIN32)
#include <sys/stat.h>
#endif
#include <string>

#include "platform/files/replace_file.h"
#include "platform/log/log.h"
#include "platform/settings/settings_file.h"
#include "platform/settings/settings_place.h"
#include "support/game_fixture.h"

namespace {

namespace fs = std::filesystem;

// Drives the settings store with real files in a scratch folder: StartSettings reads the file and
// takes the choices for one run, ChangeSettings applies a change and writes it, and
// CurrentSettings gives what is in force. The store's state belongs to the whole process, so a
// test calls StartSettings before it looks at or changes the settings. Results are judged by the
// file's text, its write time and the log that Logged collects. Two other tests check only which
// path is chosen.
std::string ReadAll(const fs::path& path) {
  // Binary mode keeps CR LF as it is on Windows. A file that cannot be opened gives an empty
  // string.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs `steps` with the log open in the scratch folder; the log's text.
template <typename Steps>
std::string Logged(const ScratchDirectory& scratch, Steps steps) {
  OpenLog(scratch.path() / "Log.txt");
  steps();
  // Closed before it is read, so that the text returned holds all that the steps logged.
  CloseLog();
  return ReadAll(scratch.path() / "Log.txt");
}

int Count(const std::string& text, const std::string& part) {
  int count = 0;
  // The search goes on one character after the start of the last match, so overlapping matches
  // count too: "aa" is found twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Flips the value in force, not the one in the file: after a start with --fullscreen the first
// call turns full screen off.
void ToggleFullScreen() {
  ChangeSettings([](Settings& settings) { settings.full_screen = !settings.full_screen; });
}

TEST(SettingsStoreTest, AStartWritesNothingAndAChangeWritesTheFile) {
  ScratchDirectory scratch;
  // The config folder does not exist yet, so a start, which must leave it missing, can be told
  // from the first change, which must make it.
  const fs::path file = scratch.path() / "config" / "settings.ini";
  const std::string log = Logged(scratch, [&] { StartSettings(SettingsFileStorage(file), {}); });
  EXPECT_NE(log.find("settings: " + file.string() + " (not there yet"), std::string::npos) << log;
  EXPECT_FALSE(fs::exists(file.parent_path())) << "nothing is made at a start";

  ToggleFullScreen();
  EXPECT_TRUE(CurrentSettings().full_screen);
  ASSERT_TRUE(fs::exists(file));
  // Nothing may be left at the replacement path once the change is written.
  EXPECT_FALSE(fs::exists(ReplacementPath(file)));
  EXPECT_TRUE(ReadSettingsText(ReadAll(file)).settings.full_screen);

  // Started again with the file there: read, and left as it is.
  const std::string before = ReadAll(file);
  // The text alone would not betray a rewrite with the same contents; the write time does.
  const auto written = fs::last_write_time(file);
  StartSettings(SettingsFileStorage(file), {});
  EXPECT_TRUE(CurrentSettings().full_screen) << "F11's choice lasts";
  EXPECT_EQ(ReadAll(file), before);
  EXPECT_EQ(fs::last_write_time(file), written);
  ChangeSettings([](Settings& settings) { settings.full_screen = true; });
  EXPECT_EQ(fs::last_write_time(file), written) << "a change to what already is writes nothing";
}

TEST(SettingsStoreTest, OneRunChoicesAreNeverWrittenBack) {
  ScratchDirectory scratch;
  const fs::path file = scratch.path() / "settings.ini";
  std::ofstream(file) << "[window]\nscale = 2\n";
  // The file says scale 2 and nothing of full screen, so both choices differ from what it gives.
  StartSettings(SettingsFileStorage(file), OneRunSettings{true, 3});
  EXPECT_TRUE(CurrentSettings().full_screen);
  EXPECT_EQ(CurrentSettings().window_scale, 3);

  ChangeSettings([](Settings& settings) { settings.volume = 50; });
  // The volume's change caused a write while scale 3 and full screen were in force; only the
  // volume may have gone into the file.
  SettingsRead kept = ReadSettingsText(ReadAll(file));
  EXPECT_EQ(kept.settings.volume, 50);
  EXPECT_EQ(kept.settings.window_scale, 2) << "--scale 3 was for this run";
  EXPECT_FALSE(kept.settings.full_screen) << "--fullscreen was for this run";

  ToggleFullScreen();  // out of --fullscreen's full screen: what the file has
  EXPECT_FALSE(CurrentSettings().full_screen);
  ToggleFullScreen();  // the player's own choice: kept
  EXPECT_TRUE(ReadSettingsText(ReadAll(file)).settings.full_screen);
  // The player changed full screen but not the scale, so the run goes on at 3 while the file stays
  // at 2.
  EXPECT_EQ(CurrentSettings().window_scale, 3);
  EXPECT_EQ(ReadSettingsText(ReadAll(file)).settings.window_scale, 2);
}

TEST(SettingsStoreTest, EachBadLineIsLoggedWithTheFileAndTheOthersApply) {
  ScratchDirectory scratch;
  const fs::path file = scratch.path() / "settings.ini";
  std::ofstream(file) << "[window]\nscale = huge\nfull_screen = on\n[sound]\nvolume = 101\n";
  const std::string log = Logged(scratch, [&] { StartSettings(SettingsFileStorage(file), {}); });
  const std::string name = "settings: " + file.string();
  EXPECT_NE(log.find(name + " line 2: window.scale 'huge' is not auto or 1 to 8; auto is used"), std::string::npos)
      << log;
  EXPECT_NE(log.find(name + " line 5: sound.volume '101' is out of range (0 to 100); 100 is used"), std::string::npos)
      << log;
  // Two of the three are the bad lines and the third comes from the start itself, so a problem
  // logged twice would show here.
  EXPECT_EQ(Count(log, "settings: "), 3) << log;
  EXPECT_TRUE(CurrentSettings().full_screen);
  EXPECT_EQ(CurrentSettings().window_scale, 0);
  // This is the volume's default, not 101 cut down to the limit; a scale of 9 likewise gives auto
  // and not 8.
  EXPECT_EQ(CurrentSettings().volume, 100);
}

TEST(SettingsStoreTest, AFolderThatCannotBeWrittenIsOneLineAndTheChangeLastsTheRun) {
  ScratchDirectory scratch;
  // A plain file in the folder's place makes the write fail even for root, whom permission bits
  // would not stop.
  std::ofstream(scratch.path() / "not-a-folder") << "a file where the folder should be\n";
  const fs::path file = scratch.path() / "not-a-folder" / "settings.ini";
  const std::string log = Logged(scratch, [&] {
    StartSettings(SettingsFileStorage(file), {});
    // Several changes must share one log line about the failure. Three flips from off go on, off,
    // on, so the last check sees a value that differs from the default.
    ToggleFullScreen();
    ToggleFullScreen();
    ToggleFullScreen();
  });
  EXPECT_EQ(Count(log, "cannot be written ("), 1) << log;
  EXPECT_NE(log.find("changes last for this run only"), std::string::npos) << log;
  EXPECT_TRUE(CurrentSettings().full_screen);
}

TEST(SettingsStoreTest, AFileThatCannotBeReadGivesTheDefaultsAndIsNotWrittenOver) {
  ScratchDirectory scratch;
  struct Case {
    const char* what;
    // Lambdas that capture nothing convert to a plain function pointer, so each row can carry its
    // own way of making the file.
    void (*make)(const fs::path& file);
    const char* logged;
  } const cases[] = {
      {"a folder", [](const fs::path& file) { fs::create_directories(file); }, "(not a regular file)"},
      {"too large",
       [](const fs::path& file) {
         // The padding alone has the largest size allowed, so the two lines before it take the
         // file over. They are good settings on purpose: full screen still being off below shows
         // that no part of the file was used.
         std::ofstream(file) << "[window]\nfull_screen = on\n" << std::string(SettingsStorage::kLargestText, ';');
       },
       "(larger than 64 KB)"},
  };
  for (const Case& c : cases) {
    const fs::path file = scratch.path() / c.what / "settings.ini";
    // Only the parent is made here, so what is wrong lies in settings.ini itself.
    fs::create_directories(file.parent_path());
    c.make(file);
    const auto before = fs::last_write_time(file);
    const std::string log = Logged(scratch, [&] {
      StartSettings(SettingsFileStorage(file), {});
      ChangeSettings([](Settings& settings) { settings.volume = 10; });
    });
    EXPECT_NE(log.find(file.string() + " cannot be read " + c.logged + "; every setting takes its default"),
              std::string::npos)
        << c.what << ": " << log;
    EXPECT_NE(log.find("could not be read, so it is not written over"), std::string::npos) << c.what << ": " << log;
    EXPECT_FALSE(CurrentSettings().full_screen) << c.what;
    // The change holds in memory although it was refused on disk; 10 cannot be mistaken for the
    // default of 100.
    EXPECT_EQ(CurrentSettings().volume, 10) << c.what;
    EXPECT_EQ(fs::last_write_time(file), before) << c.what;
  }
}

TEST(SettingsStoreTest, APortableGameKeepsItsSettingsBesideItsLogAnInstalledOneInTheHomesFolder) {
  // Starting from the current path's root makes these paths absolute on Windows too, where they
  // need a drive.
  const fs::path home_folder = fs::current_path().root_path() / "home" / "a" / ".config" / "pellatine";
  DataFolders portable;
  // A bare name has an empty parent path, so the settings file comes out as a bare name as well.
  portable.log_file = "Log.txt";
  portable.portable = true;
  EXPECT_EQ(ChooseSettingsFile(portable, home_folder), "settings.ini");
  DataFolders unzipped = portable;
  unzipped.log_file = fs::current_path().root_path() / "Games" / "Pellatine" / "Log.txt";
  EXPECT_EQ(ChooseSettingsFile(unzipped, home_folder), unzipped.log_file.parent_path() / "settings.ini");
  DataFolders installed;
  installed.log_file = fs::current_path().root_path() / "state" / "pellatine" / "Log.txt";
  installed.log_folder = installed.log_file.parent_path();
  EXPECT_EQ(ChooseSettingsFile(installed, home_folder), home_folder / "settings.ini");
  // An installed game does not fall back to the log's folder; the empty path means there is no
  // place to keep settings.
  EXPECT_EQ(ChooseSettingsFile(installed, {}), fs::path()) << "no home folder: nowhere";
}

#if !defined(_WIN32)
TEST(SettingsStoreTest, AFifoOrADeviceIsNeverWaitedForNorReadWithoutEnd) {
  ScratchDirectory scratch;
  // Opening a FIFO for reading waits for a writer, and /dev/zero never ends, so a store that read
  // before checking the file's type would hang here instead of failing.
  for (const char* name : {"fifo", "zeros"}) {
    const fs::path file = scratch.path() / name / "settings.ini";
    fs::create_directories(file.parent_path());
    if (std::string(name) == "fifo") {
      ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    } else {
      // A link reaches the device without making one, which would need root.
      fs::create_symlink("/dev/zero", file);
    }
    const std::string log = Logged(scratch, [&] { StartSettings(SettingsFileStorage(file), {}); });
    EXPECT_NE(log.find(file.string() + " cannot be read (not a regular file)"), std::string::npos) << name << log;
  }
}

// A relative path counts as no path at all. With "relative" for the first variable the folder
// comes from home, /home/a/.config/pellatine; if home is relative or empty as well, the result is
// empty, the case in which ChooseSettingsFile gives nowhere.
TEST(SettingsStoreTest, LinuxFollowsTheXdgConfigFolder) {
  const struct {
    const char* xdg_config_home;
    const char* home;
    const char* folder;
  } cases[] = {
      {"/config", "/home/a", "/config/pellatine"},
      {"/config/", "/home/a", "/config/pellatine"},
      {"", "/home/a", "/home/a/.config/pellatine"},
      {"relative", "/home/a", "/home/a/.config/pellatine"},
      {"", "relative", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(XdgSettingsFolder(c.xdg_config_home, c.home), fs::path(c.folder)) << c.xdg_config_home << c.home;
  }
}
#endif

}  // namespace
