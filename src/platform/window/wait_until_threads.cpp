// Sleeping on systems with threads: the thread simply sleeps.
#include <thread>

#include "platform/window/wait_until.h"

void WaitUntil(std::chrono::steady_clock::time_point deadline) { std::this_thread::sleep_until(deadline); }
