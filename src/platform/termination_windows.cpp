// Termination requests on Windows: not caught yet (a console control
// handler would note Ctrl+C and Ctrl+Break the same way).
#include "platform/termination.h"

TerminationWatch::TerminationWatch() = default;
TerminationWatch::~TerminationWatch() = default;
int TerminationSignal() { return 0; }
const char* TerminationSignalName(int) { return "a signal"; }
