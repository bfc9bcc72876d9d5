// Making a play's recording file and pruning the recordings' folder, off the
// game's thread: both read the whole folder (the next play number, the
// sizes), which may hold thousands of files or sit on a slow disk, so they
// start once the window shows and the game never waits for them. The end
// waits for them a little at most. Where there are no threads (the browser)
// the work is done at once.
#pragma once

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/recording/recording_files.h"

class RecordingHousekeeper {
 public:
  // How long the end waits for a folder that does not answer.
  static constexpr std::chrono::milliseconds kEndWait{2000};

  // Starts making the file for a play begun at `started` (UTC) in `folder`,
  // then prunes the folder when `prune` is set.
  RecordingHousekeeper(std::filesystem::path folder, const std::tm& started, bool prune,
                       const RecordingLimits& limits = {});
  // Waits kEndWait at most for the work, then stops the pruning and leaves
  // the thread.
  ~RecordingHousekeeper();
  RecordingHousekeeper(const RecordingHousekeeper&) = delete;
  RecordingHousekeeper& operator=(const RecordingHousekeeper&) = delete;

  struct Made {
    std::FILE* file = nullptr;  // null when it could not be made
    std::filesystem::path path;
    std::string why;  // when it could not
  };
  // The file, once made (or why not), waiting up to `limit` for it; taken
  // once. False while it is not ready.
  bool TakeFile(Made& made, std::chrono::milliseconds limit = {});

 private:
  struct State;
  std::shared_ptr<State> state_;
  std::thread thread_;
};
