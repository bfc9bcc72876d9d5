// What screenshots are called, and writing one. Where they go is each
// home's (screenshot_folder_*.cpp); taking them off the game's thread is
// screenshot_taker_threads.cpp (the browser's side hands them to its
// downloads instead).
#include "platform/window/screenshots.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/drawing/png_writer.h"
#include "platform/files/new_file.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMaxNamesPerSecond = 1000;

// The system's words for an errno value.
std::string SystemReason(int error) {
  return error == 0 ? "an unknown error" : std::error_code(error, std::generic_category()).message();
}

}  // namespace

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
    // Made only if nothing of that name exists, so an earlier screenshot
    // is never overwritten, even by a second copy.
    errno = 0;
    std::FILE* file = CreateNewFile(path);
    if (!file) {
      const int reason = errno;
      // Any name already taken is passed over, whatever holds it: a file, a
      // folder, or a link, even one that leads nowhere.
      if (reason == EEXIST || fs::exists(fs::symlink_status(path, error))) continue;
      why = "cannot create " + path.string() + ": " + SystemReason(reason);
      return {};
    }
    errno = 0;
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    const int write_error = errno;
    errno = 0;
    const bool closed = std::fclose(file) == 0;
    const int close_error = errno;
    if (!written || !closed) {
      why = "cannot write " + path.string() + ": " +
            SystemReason(!written && write_error != 0 ? write_error : close_error);
      fs::remove(path, error);
      return {};
    }
    return path;
  }
  why = "too many screenshots in one second";
  return {};
}

std::string SaveInPicturesFolder(const PixelBuffer& frame, const std::tm& local_time) {
  const fs::path folder = ScreenshotFolder();
  if (folder.empty()) return "screenshot not saved: no pictures folder";
  std::string why;
  const fs::path saved = SaveScreenshot(frame, folder, local_time, why);
  return saved.empty() ? "screenshot not saved: " + why : "screenshot saved: " + saved.string();
}
