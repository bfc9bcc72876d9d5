// Where the game finds its files: the folder its asset paths are resolved
// against, and where its log goes. Started from a folder that holds
// Vorlane/, both are that folder, as they always were; an installed game
// started anywhere else reads the data folder installed next to its program
// and logs under the player's state folder.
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
};

struct DataFolders {
  // Game paths are resolved against this; empty means the working folder.
  std::filesystem::path asset_base;
  // The log file; empty when there is nowhere to put it.
  std::filesystem::path log_file;
  // The folder to create before the log is opened; empty when none.
  std::filesystem::path log_folder;
};

DataFolders ChooseDataFolders(const FolderFacts& facts);

// The facts of this process: the working folder, the program's own folder
// and the environment.
FolderFacts GatherFolderFacts();

// Where the game keeps its log when started here, so the replay tool can
// keep its own outputs off it.
std::filesystem::path GameLogPath();

// Creates the log's folder if the choice needs one; false if that failed
// (the log then reports it cannot be written).
bool PrepareLogFolder(const DataFolders& folders);

// A game file name turned into a host path under the asset base, with the
// game's own rules (backslashes, trailing blanks). A path that climbs out
// with ".." climbs out of the base just as it climbed out of the working
// folder before, no further.
std::filesystem::path ResolveGamePath(const std::filesystem::path& asset_base, std::string_view game_path);
