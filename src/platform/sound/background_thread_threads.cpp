// Helper threads where the system has them; a system out of threads gets
// none, like the browser.
#include "platform/sound/background_thread.h"

#include <system_error>

bool StartBackgroundThread(std::thread& thread, std::function<void()> work) {
  try {
    thread = std::thread(std::move(work));
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}
