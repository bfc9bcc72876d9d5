// Sleeping until a moment on the steady clock. In a browser the page must
// keep running, so there nothing waits: the browser's frame callbacks run
// each tick when it is due instead (see tick_driver_web.cpp).
#pragma once

#include <chrono>

void WaitUntil(std::chrono::steady_clock::time_point deadline);
