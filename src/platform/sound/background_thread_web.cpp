// The browser build has no threads: nothing starts, and the work is done by
// its caller when needed.
#include "platform/sound/background_thread.h"

bool StartBackgroundThread(std::thread&, std::function<void()>) { return false; }
