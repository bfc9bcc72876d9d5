// The housekeeper's thread and its hand-over: the file goes to the game's
// thread under a lock; a thread left behind at the end closes and removes
// the file it made too late, and stops pruning at the next file.
#include "platform/recording/recording_housekeeper.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "platform/sound/background_thread.h"

namespace fs = std::filesystem;

struct RecordingHousekeeper::State {
  fs::path folder;
  std::tm started{};
  bool prune = false;
  RecordingLimits limits;
  std::mutex mutex;
  std::condition_variable changed;
  std::atomic<bool> made{false};  // `file` (or `why`) is ready
  bool taken = false;
  bool finished = false;   // the thread is done, pruning included
  bool abandoned = false;  // the end gave up waiting
  std::atomic<bool> stop{false};
  Made file;

  void Work() {
    Made result;
    result.file = CreateRecordingFile(folder, NextRecordingNumber(folder), started, result.path, result.why);
    {
      const std::lock_guard hold(mutex);
      if (abandoned && result.file) {
        std::fclose(result.file);
        std::error_code ignored;
        fs::remove(result.path, ignored);
        result.file = nullptr;
      }
      file = std::move(result);
      made = true;
      changed.notify_all();
    }
    if (prune && file.file) PruneRecordings(folder, file.path, limits, &stop);
    const std::lock_guard hold(mutex);
    finished = true;
    changed.notify_all();
  }
};

RecordingHousekeeper::RecordingHousekeeper(fs::path folder, const std::tm& started, bool prune,
                                           const RecordingLimits& limits)
    : state_(std::make_shared<State>()) {
  state_->folder = std::move(folder);
  state_->started = started;
  state_->prune = prune;
  state_->limits = limits;
  if (!StartBackgroundThread(thread_, [state = state_] { state->Work(); })) state_->Work();
}

RecordingHousekeeper::~RecordingHousekeeper() {
  std::unique_lock hold(state_->mutex);
  // The pruning goes on for a while, then stops at its next file.
  if (!state_->changed.wait_for(hold, kEndWait, [this] { return state_->finished; })) {
    state_->stop = true;
    state_->changed.wait_for(hold, std::chrono::milliseconds(200), [this] { return state_->finished; });
  }
  const bool finished = state_->finished;
  state_->abandoned = true;
  if (state_->made && !state_->taken && state_->file.file) {
    std::fclose(state_->file.file);
    state_->file.file = nullptr;
  }
  hold.unlock();
  if (!thread_.joinable()) return;
  if (finished) {
    thread_.join();
  } else {
    thread_.detach();  // the folder does not answer: the thread ends when it does, or with the game
  }
}

bool RecordingHousekeeper::TakeFile(Made& made, std::chrono::milliseconds limit) {
  if (limit.count() == 0 && !state_->made) return false;
  std::unique_lock hold(state_->mutex);
  if (!state_->changed.wait_for(hold, limit, [this] { return state_->made.load(); }) || state_->taken) return false;
  state_->taken = true;
  made = state_->file;
  return true;
}
