// Where each tab is a copy of its own (the browser), or there is no X
// display to ask (a game built without it): nothing more to do.
#include "platform/lifetime/running_copy.h"

void ShowRunningCopy() {}
