// Termination requests in the browser: a page gets no signals. Closing the
// tab ends the game with the page, so there is nothing to catch.
#include "platform/lifetime/termination.h"

struct TerminationWatch::Waker {};

TerminationWatch::TerminationWatch(std::function<void()>) {}
TerminationWatch::~TerminationWatch() = default;
void TerminationWatch::BeforeSleeping() {}

int TerminationSignal() { return 0; }

const char* TerminationSignalName(int) { return "no signal"; }
