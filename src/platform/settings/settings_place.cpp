// Choosing the settings file from the data folders the game found.
#include "platform/settings/settings_place.h"

std::filesystem::path ChooseSettingsFile(const DataFolders& folders, const std::filesystem::path& home_folder) {
  if (folders.portable) return std::filesystem::path(folders.log_file).replace_filename(kSettingsFileName);
  if (home_folder.empty()) return {};
  return home_folder / kSettingsFileName;
}
