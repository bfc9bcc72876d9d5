// How a game held while its window is inactive waits for the event that
// lets it go on: asleep until the event comes only where the video driver's
// wait is known to return for every event (X11's: all of them come over the
// display connection). Windows' returns for posted messages alone, so a
// focus or activation change (sent, not posted) could sit unseen: there,
// and with every other driver, it looks again every 100 ms.
#pragma once

#include <cstring>

// The timeout for each wait, in milliseconds; -1 for no timeout.
inline int HeldWaitMilliseconds(const char* video_driver) {
  return video_driver != nullptr && std::strcmp(video_driver, "x11") == 0 ? -1 : 100;
}
