// Where the settings file's text is kept: a file (Linux, Windows) or the
// page's localStorage (the browser). Reading is bounded and never blocks;
// writing replaces the whole text at once or leaves the old one.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/files/data_folder.h"

class SettingsStorage {
 public:
  // A settings file is a few hundred bytes; anything over this is no
  // settings file, and is not read.
  static constexpr std::size_t kLargestText = 64 * 1024;

  // kNoPlace: the home has nowhere to keep settings (no home folder).
  enum class Found { kText, kNothing, kUnreadable, kNoPlace };

  virtual ~SettingsStorage() = default;
  // How the log names it: the file's path, or the page's storage.
  virtual std::string Name() const = 0;
  // The text kept; kNothing when none is kept yet; kUnreadable with `why`.
  virtual Found Read(std::string& text, std::string& why) = 0;
  // Keeps `text` in place of the old; false with `why` when it cannot.
  virtual bool Write(const std::string& text, std::string& why) = 0;
};

// The settings file at `path`, read as a regular file of at most
// kLargestText bytes, its folder created when it is first written.
std::unique_ptr<SettingsStorage> SettingsFileStorage(const std::filesystem::path& path);

// This home's settings for a game that found these folders
// (settings_home_files.cpp, settings_home_web.cpp).
std::unique_ptr<SettingsStorage> HomeSettingsStorage(const DataFolders& folders);
