// Sleeping in the browser: emscripten_sleep returns to the browser's event
// loop (the build's ASYNCIFY unwinds and later resumes the game's stack),
// so the page draws, plays and takes input while the game waits.
#include "platform/window/wait_until.h"

#include <emscripten.h>

#include <algorithm>

void WaitUntil(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  // Even with no time left, yield once so the browser is never starved.
  emscripten_sleep(static_cast<unsigned>(std::max<long long>(0, left.count())));
}
