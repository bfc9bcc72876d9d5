// Display loss on Windows: the desktop does not go away under a running
// program, so there is nothing to watch.
#include "platform/lifetime/display_loss.h"

void EndAtOnceOnDisplayLoss(const char*) {}
