// What --help prints. The settings' list comes from their table, and the
// files' places are found as the game would find them started from here.
#include <algorithm>
#include <string>

#include "platform/command_line/game_command_line.h"
#include "platform/files/data_folder.h"
#include "platform/files/paths.h"
#include "platform/input/player_actions.h"
#include "platform/recording/recording_files.h"
#include "platform/settings/settings_storage.h"
#include "platform/settings/settings_table.h"
#include "platform/window/screenshots.h"

namespace {

std::string Padded(std::string text, std::size_t width) {
  // At least one space always follows the text, so a long entry never runs into the next column.
  // At width 20, 5 characters get 15 spaces, while 25 characters grow to 26.
  text.resize(std::max(width, text.size() + 1), ' ');
  return text;
}

// Each setting as the file writes it, under its [section], with the values
// it takes.
std::string SettingsList() {
  std::string list;
  std::string section;
  for (const SettingEntry& entry : SettingsTable()) {
    // A heading is written whenever the section differs from the previous entry's, so the table
    // has to keep each section's entries together or its heading would appear twice.
    if (entry.section != section) {
      section = entry.section;
      list += "  [" + section + "]\n";
    }
    // Shows the default from the table, not the value now in the player's settings file.
    list += "  " + Padded(std::string(entry.name) + " = " + SettingValueText(entry, entry.default_value), 30) +
            SettingAllowedText(entry) + "\n";
  }
  return list;
}

// The rules' keys, then each of the player's own with its default keys,
// from the actions' table.
std::string KeysList() {
  // These lines are fixed text and do not follow the actions' table, so a change to the rules'
  // keys has to be made here too.
  std::string list =
      "  Space               start; in the battle, fire\n"
      "  Left, Right         move\n"
      "  Enter               go on to the next round\n";
  for (const PlayerActionInfo& info : PlayerActionTable()) {
    // Actions with a rules_key of 0 or more are skipped; the fixed lines above speak for the
    // rules' keys.
    if (info.rules_key < 0) list += "  " + Padded(info.default_keys, 20) + info.what + "\n";
  }
  return list + "  controller Back     pause, as the pause key\n";
}

std::string Place(const std::filesystem::path& path) {
  // An empty path means no place was found, and is answered before it could be made absolute.
  return path.empty() ? "none (no home folder)" : AbsoluteForLog(path).string();
}

std::string FilesList() {
  const DataFolders folders = ChooseDataFolders(GatherFolderFacts());
  // With no log file there is no recordings folder to derive, so the empty path itself goes to
  // Place and both lines read "none (no home folder)".
  return "  settings     " + HomeSettingsStorage(folders)->Name() + "\n" +  //
         "  log          " + Place(folders.log_file) + "\n" +               //
         "  recordings   " + Place(folders.log_file.empty() ? folders.log_file : RecordingFolder(folders.log_file)) +
         "\n" + "  screenshots  " + Place(ScreenshotFolder()) + "\n";
}

}  // namespace

// The options' descriptions are written out here, apart from the values --scale takes, which come
// from the settings table. A new option therefore needs a line here as well as in GameUsageText
// and a branch in ParseGameCommandLine.
std::string GameHelpText() {
  return GameUsageText() +
         "  --fullscreen        start in full screen, for this run only\n"
         "  --windowed          start in a window, for this run only\n"
         "  --scale N           the window's scale for this run only: " +
         SettingAllowedText(*FindSetting("window", "scale")) +
         "\n"
         "  --language ja|en    draw the texts in Japanese (the game's own) or English, for this run only\n"
         "  --replay RECORDING  play a recording back in the window (keys are ignored)\n"
         "  --no-record         do not record this play (as does PELLATINE_NO_RECORD=1)\n"
         "  --help              print this and end\n"
         "  --version           print the version and end\n"
         "Settings, kept in the settings file (the default after '='; the options\n"
         "above change them for one run, the keys below for good):\n" +
         SettingsList() + "Keys (more may be bound, and the others changed, in the settings' [keys]):\n" + KeysList() +
         "Files on this computer:\n" + FilesList() + "Every play is recorded; see pellatine(6).\n";
}
