// Screenshots (F12): the frame on screen saved as a PNG in the player's
// pictures folder, named by date and time, never over an existing file.
// Writing happens on a thread of its own so the game never waits for it; a
// few at most are written at once, and a disk that never answers keeps the
// game from ending for a few seconds at most.
#pragma once

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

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

// Saves `frame` in ScreenshotFolder(); returns the log line that says where
// (or why it could not).
std::string SaveInPicturesFolder(const PixelBuffer& frame, const std::tm& local_time);

// Takes screenshots in the background: Take copies the frame and returns at
// once; the log names each file written (or why it could not be). In the
// browser, with no pictures folder, the browser downloads it instead.
class ScreenshotTaker {
 public:
  // Saves one frame, on a thread of its own, and returns its log line.
  using Saver = std::function<std::string(const PixelBuffer& frame, const std::tm& local_time)>;
  // Screenshots being written at once, at most (each holds a copy of the
  // frame); a press beyond them is logged and dropped.
  static constexpr int kMaxInFlight = 3;
  // How long the end waits for those still being written before leaving
  // them unfinished: a stalled disk must not keep the game (and its lock).
  static constexpr std::chrono::milliseconds kEndWait{2000};

  explicit ScreenshotTaker(Saver saver = SaveInPicturesFolder);
  ~ScreenshotTaker();  // waits for the ones still being written, kEndWait at most
  ScreenshotTaker(const ScreenshotTaker&) = delete;
  ScreenshotTaker& operator=(const ScreenshotTaker&) = delete;

  void Take(const PixelBuffer& frame);

 private:
  struct InFlight;  // shared with the threads writing
  Saver saver_;
  std::shared_ptr<InFlight> in_flight_;
};
