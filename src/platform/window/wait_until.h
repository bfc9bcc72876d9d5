// Sleeping until a moment on the steady clock. In a browser the page must
// keep running while the game waits, so there the wait hands control back
// to the browser instead of blocking its only thread.
#pragma once

#include <chrono>

void WaitUntil(std::chrono::steady_clock::time_point deadline);
