// Display loss in the browser: the page's canvas cannot go away under a
// running game (closing the tab ends the game with it), so there is nothing
// to watch.
#include "platform/lifetime/display_loss.h"

void EndAtOnceOnDisplayLoss(const char*) {}
