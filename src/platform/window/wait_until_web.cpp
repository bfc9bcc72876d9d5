// Waiting in the browser: never. The page's only thread must not block, so
// the browser's own frame callbacks are timed instead (tick_driver_web.cpp
// runs a tick only when it is due), and a flip shows its picture at once.
#include "platform/window/wait_until.h"

void WaitUntil(std::chrono::steady_clock::time_point) {}
