// Where the game finds its files: the folder its asset paths are resolved
// against, and where its log goes. Started from a folder that holds
// Vorlane/, both are that folder, as they always were. Started anywhere
// else, the game reads the data folder found from its program: on Linux
// the installed one, logging under the player's state folder; on Windows
// the unzipped folder beside pellatine.exe, logging there too (or, where
// that folder cannot be written, under the local application data folder).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// What the choice depends on, gathered from the system by FindDataFolders
// and written out by hand in the tests.
struct FolderFacts {
  bool working_folder_has_assets = false;  // ./Vorlane is a folder
  // The installed data folder (holding Vorlane/) next to the program, if
  // there is one.
  std::optional<std::filesystem::path> installed_data;
  std::string xdg_state_home;  // $XDG_STATE_HOME, empty when unset
  std::string home;            // $HOME, empty when unset
  // Windows: the data folder is the game's own unzipped folder, where its
  // log belongs too when that folder can be written; else the log goes to
  // <local_app_data>/Pellatine (%LOCALAPPDATA%, empty when unknown).
  bool log_beside_data = false;
  bool data_folder_writable = false;
  std::filesystem::path local_app_data;
};

struct DataFolders {
  // Game paths are resolved against this; empty means the working folder.
  std::filesystem::path asset_base;
  // The log file; empty when there is nowhere to put it.
  std::filesystem::path log_file;
  // The folder to create before the log is opened; empty when none.
  std::filesystem::path log_folder;
  // The log is in the game's own folder (the one it was started from, or
  // the Windows game's unzipped folder), so the game's other files may be
  // kept beside it: a copy moved elsewhere takes them along.
  bool portable = false;
};

DataFolders ChooseDataFolders(const FolderFacts& facts);

// The facts of this process: the working folder, the program's own folder
// and the environment.
FolderFacts GatherFolderFacts();

// Where the game keeps its log when started here, so the replay tool can
// keep its own outputs off it.
std::filesystem::path GameLogPath();

// The facts only one home has, added to the shared ones (data_folder_xdg.cpp
// reads the XDG environment, data_folder_windows.cpp the known folders).
void GatherHomeFolderFacts(FolderFacts& facts);

// A log of another name in the same folder as the game's (the replay's
// own); empty where the game keeps no log.
std::filesystem::path LogPathNamed(const std::string& file_name);

// Creates the log's folder if the choice needs one; false if that failed
// (the log then reports it cannot be written).
bool PrepareLogFolder(const DataFolders& folders);

// A game file name turned into a host path under the asset base, with the
// game's own rules (backslashes, trailing blanks). A path that climbs out
// with ".." climbs out of the base just as it climbed out of the working
// folder before, no further.
std::filesystem::path ResolveGamePath(const std::filesystem::path& asset_base, std::string_view game_path);
