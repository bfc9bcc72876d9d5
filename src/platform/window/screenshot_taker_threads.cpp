// Taking screenshots where there are threads: each is encoded and written on
// a thread of its own, so the game never waits for the disk. The threads are
// detached and counted: at most kMaxInFlight at once, and the end waits for
// them kEndWait at most, then leaves them to finish (or not) on their own,
// after which they write nothing to the log.
#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "platform/log/log.h"
#include "platform/window/local_time.h"
#include "platform/window/screenshots.h"

struct ScreenshotTaker::InFlight {
  std::mutex mutex;
  std::condition_variable changed;
  int writing = 0;
  bool abandoned = false;  // the taker is gone: the threads log nothing more
};

ScreenshotTaker::ScreenshotTaker(Saver saver) : saver_(std::move(saver)), in_flight_(std::make_shared<InFlight>()) {}

ScreenshotTaker::~ScreenshotTaker() {
  std::unique_lock hold(in_flight_->mutex);
  in_flight_->changed.wait_for(hold, kEndWait, [this] { return in_flight_->writing == 0; });
  if (in_flight_->writing > 0) {
    LogLine("the game ends with " + std::to_string(in_flight_->writing) + " screenshot(s) still being written after " +
            std::to_string(kEndWait.count()) + " ms: they may be missing or incomplete");
  }
  in_flight_->abandoned = true;
}

void ScreenshotTaker::Take(const PixelBuffer& frame) {
  {
    const std::lock_guard hold(in_flight_->mutex);
    if (in_flight_->writing >= kMaxInFlight) {
      LogLine("screenshot not taken: " + std::to_string(kMaxInFlight) + " are still being written");
      return;
    }
    ++in_flight_->writing;
  }
  const std::tm local = LocalTime(std::time(nullptr));
  try {
    std::thread([frame, local, saver = saver_, state = in_flight_] {
      const std::string line = saver(frame, local);
      const std::lock_guard hold(state->mutex);
      if (!state->abandoned) LogLine(line);
      --state->writing;
      state->changed.notify_all();
    }).detach();
  } catch (const std::system_error& error) {
    const std::lock_guard hold(in_flight_->mutex);
    --in_flight_->writing;
    LogLine(std::string("screenshot not saved: no thread to write it (") + error.what() + ")");
  }
}
