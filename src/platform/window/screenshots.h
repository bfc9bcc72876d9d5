// Screenshots (F12): the frame on screen saved as a PNG in the player's
// pictures folder, named by date and time, never over an existing file.
// Writing happens on a thread of its own so the game never waits for it.
#pragma once

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "platform/drawing/pixel_buffer.h"

// Linux: $XDG_PICTURES_DIR/Pellatine, else the pictures folder named in the
// user's user-dirs.dirs, else ~/Pictures/Pellatine; empty when there is no
// home. Windows: the Pictures known folder's Pellatine folder.
std::filesystem::path ScreenshotFolder();

// "Pellatine 2026-12-15 10-30-05.png" for the given local time; the n-th
// name for one second (n ≥ 2) gets " (n)" before the extension.
std::string ScreenshotName(const std::tm& local_time, int n);

// Saves `frame` in `folder` (created if missing) under the first free name
// for `local_time`. Returns the path written, or empty with `why` set.
std::filesystem::path SaveScreenshot(const PixelBuffer& frame, const std::filesystem::path& folder,
                                     const std::tm& local_time, std::string& why);

// Takes screenshots in the background: Take copies the frame and returns at
// once; the log names each file written (or why it could not be). In the
// browser, with no pictures folder, the browser downloads it instead.
class ScreenshotTaker {
 public:
  ScreenshotTaker() = default;
  ~ScreenshotTaker();  // waits for the ones still being written
  ScreenshotTaker(const ScreenshotTaker&) = delete;
  ScreenshotTaker& operator=(const ScreenshotTaker&) = delete;

  void Take(const PixelBuffer& frame);

 private:
  std::vector<std::future<void>> pending_;
};
