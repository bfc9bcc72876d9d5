// Where screenshots go under the XDG user directories (Linux): the
// player's pictures folder, as xdg-user-dirs names it, in a folder of the
// game's own.
#include <cstdlib>
#include <fstream>

#include "platform/window/screenshots.h"

namespace fs = std::filesystem;

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// XDG_PICTURES_DIR="$HOME/Pictures" in ~/.config/user-dirs.dirs, as written
// by xdg-user-dirs-update.
fs::path PicturesFromUserDirs(const fs::path& home) {
  const std::string config = Env("XDG_CONFIG_HOME");
  std::ifstream file((config.empty() ? home / ".config" : fs::path(config)) / "user-dirs.dirs");
  const std::string key = "XDG_PICTURES_DIR=\"";
  for (std::string line; std::getline(file, line);) {
    if (line.rfind(key, 0) != 0 || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    if (value.rfind("$HOME", 0) == 0) return home / fs::path(value.substr(5)).relative_path();
    if (fs::path(value).is_absolute()) return value;
  }
  return {};
}

}  // namespace

fs::path ScreenshotFolder() {
  const std::string pictures = Env("XDG_PICTURES_DIR");
  if (!pictures.empty()) return fs::path(pictures) / "Pellatine";
  const std::string home = Env("HOME");
  if (home.empty()) return {};
  const fs::path from_user_dirs = PicturesFromUserDirs(home);
  return (from_user_dirs.empty() ? fs::path(home) / "Pictures" : from_user_dirs) / "Pellatine";
}
