// Choosing the asset and log folders, and finding the program's own folder
// through SDL so an installed game that was moved elsewhere still finds its
// data.
#include "platform/files/data_folder.h"

#include <SDL.h>

#include "platform/files/paths.h"

// The data folder relative to the program's folder, set by the build from
// the install layout (e.g. ../share/games/pellatine for /usr/games).
#ifndef PELLATINE_DATA_FROM_PROGRAM
#define PELLATINE_DATA_FROM_PROGRAM "../share/pellatine"
#endif

namespace {

namespace fs = std::filesystem;

// Only an absolute folder counts: a relative $XDG_STATE_HOME or $HOME is
// ignored, as the XDG base directory rules ask.
bool UsableFolder(const fs::path& value) { return !value.empty() && value.is_absolute(); }

// The log in `state`/pellatine (Linux) or `local`/Pellatine (Windows).
void LogUnder(const fs::path& folder, DataFolders& folders) {
  folders.log_folder = folder.lexically_normal();
  folders.log_file = folders.log_folder / "Log.txt";
}

std::optional<fs::path> ProgramFolder() {
  char* base = SDL_GetBasePath();
  if (!base) return std::nullopt;
  // SDL names it in UTF-8, whatever the system's own code page.
  fs::path folder(std::u8string(reinterpret_cast<const char8_t*>(base)));
  SDL_free(base);
  return folder;
}

}  // namespace

DataFolders ChooseDataFolders(const FolderFacts& facts) {
  DataFolders folders;
  folders.log_file = "Log.txt";
  folders.portable = true;
  if (facts.working_folder_has_assets || !facts.installed_data) return folders;
  folders.portable = false;

  folders.asset_base = *facts.installed_data;
  if (facts.log_beside_data) {
    if (facts.data_folder_writable) {
      folders.log_file = *facts.installed_data / "Log.txt";
      folders.portable = true;
    } else if (UsableFolder(facts.local_app_data)) {
      LogUnder(facts.local_app_data / "Pellatine", folders);
    } else {
      folders.log_file.clear();
    }
    return folders;
  }
  fs::path state;
  if (UsableFolder(facts.xdg_state_home)) {
    state = facts.xdg_state_home;
  } else if (UsableFolder(facts.home)) {
    state = fs::path(facts.home) / ".local" / "state";
  } else {
    folders.log_file.clear();  // an installed game never litters the folder it was started from
    return folders;
  }
  LogUnder(state / "pellatine", folders);
  return folders;
}

FolderFacts GatherFolderFacts() {
  FolderFacts facts;
  std::error_code ignored;
  facts.working_folder_has_assets = fs::is_directory("Vorlane", ignored);
  if (const auto program = ProgramFolder()) {
    const fs::path data = (*program / PELLATINE_DATA_FROM_PROGRAM).lexically_normal();
    if (fs::is_directory(data / "Vorlane", ignored)) facts.installed_data = data;
  }
  GatherHomeFolderFacts(facts);
  return facts;
}

bool PrepareLogFolder(const DataFolders& folders) {
  if (folders.log_folder.empty()) return true;
  std::error_code error;
  fs::create_directories(folders.log_folder, error);
  return !error;
}

fs::path ResolveGamePath(const fs::path& asset_base, std::string_view game_path) {
  const fs::path relative = GamePathToHost(game_path);
  return asset_base.empty() ? relative : asset_base / relative;
}

std::filesystem::path GameLogPath() { return ChooseDataFolders(GatherFolderFacts()).log_file; }

std::filesystem::path LogPathNamed(const std::string& file_name) {
  std::filesystem::path log = GameLogPath();
  if (!log.empty()) log.replace_filename(file_name);
  return log;
}
