// Where a second copy's line reaches a terminal (Linux) or each tab is a
// copy of its own (the browser): nothing more to do.
#include "platform/lifetime/running_copy.h"

void ShowRunningCopy() {}
