// Starting a helper thread for work that may run beside the game. Where
// there are no threads (the browser build) none starts, and the caller does
// the work itself at the moment it needs the result.
#pragma once

#include <functional>
#include <thread>

// Runs `work` on `thread`; false when no thread could be started.
bool StartBackgroundThread(std::thread& thread, std::function<void()> work);
