// Where the settings file lives on the homes that keep it in a file. A game
// started from a folder that holds Vorlane/ (the source tree, the unzipped
// Windows folder) keeps it beside its log in that folder, so a portable copy
// takes its settings along; an installed game keeps it in the home's own
// folder for settings: $XDG_CONFIG_HOME/pellatine (~/.config/pellatine) on
// Linux, the roaming application data folder's Pellatine on Windows.
#pragma once

#include <filesystem>
#include <string>

#include "platform/files/data_folder.h"

// The file's name, in whichever folder.
inline constexpr char kSettingsFileName[] = "settings.ini";

// The file for a game with these folders: beside the log when the game is
// portable, else in `home_folder` (HomeSettingsFolder()); empty when it has
// neither.
std::filesystem::path ChooseSettingsFile(const DataFolders& folders, const std::filesystem::path& home_folder);

// The home's folder for the game's settings, or empty when it has none
// (settings_folder_xdg.cpp, settings_folder_windows.cpp).
std::filesystem::path HomeSettingsFolder();

// Linux: $XDG_CONFIG_HOME/pellatine, else $HOME/.config/pellatine; only an
// absolute folder counts, as the XDG base directory rules ask.
std::filesystem::path XdgSettingsFolder(const std::string& xdg_config_home, const std::string& home);
