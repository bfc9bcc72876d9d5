// Sleeping on systems with threads: the thread simply sleeps.
#include "platform/window/wait_until.h"

#include <thread>

void WaitUntil(std::chrono::steady_clock::time_point deadline) { std::this_thread::sleep_until(deadline); }
