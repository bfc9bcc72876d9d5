// Where screenshots go, what they are called, and writing one. Taking them
// off the game's thread is screenshot_taker_threads.cpp (the browser's side
// saves none).
#include "platform/window/screenshots.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/drawing/png_writer.h"
#include "platform/files/new_file.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMaxNamesPerSecond = 1000;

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

std::string ScreenshotName(const std::tm& local_time, int n) {
  char stamp[64];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", &local_time);
  std::string name = std::string("Pellatine ") + stamp;
  if (n >= 2) name += " (" + std::to_string(n) + ")";
  return name + ".png";
}

fs::path SaveScreenshot(const PixelBuffer& frame, const fs::path& folder, const std::tm& local_time, std::string& why) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    why = "cannot create " + folder.string() + ": " + error.message();
    return {};
  }
  const std::vector<std::uint8_t> png = EncodePng(frame.width, frame.height, frame.pixels);
  for (int n = 1; n <= kMaxNamesPerSecond; ++n) {
    const fs::path path = folder / ScreenshotName(local_time, n);
    // Made only if no file of that name exists, so an earlier screenshot
    // is never overwritten, even by a second copy.
    std::FILE* file = CreateNewFile(path);
    if (!file) {
      if (fs::exists(path, error)) continue;
      why = "cannot create " + path.string();
      return {};
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    if (std::fclose(file) != 0 || !written) {
      why = "cannot write " + path.string();
      fs::remove(path, error);
      return {};
    }
    return path;
  }
  why = "too many screenshots in one second";
  return {};
}
