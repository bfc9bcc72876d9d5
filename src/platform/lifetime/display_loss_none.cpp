// Where the display cannot go away under a running game (the Windows
// desktop; the browser's canvas, which closing the tab ends with the game),
// there is nothing to watch.
#include "platform/lifetime/display_loss.h"

void EndAtOnceOnDisplayLoss(const char*) {}

void WatchForDestruction(SDL_Window*) {}

bool WindowDestroyedElsewhere() { return false; }

void SettleAfterWindowDestroyedElsewhere() {}
