// Where a closed standard stream cannot pass its number to a file (Windows,
// whose C runtime keeps its own table; the browser), nothing to do.
#include "platform/files/standard_streams.h"

bool KeepStandardStreamsTaken() { return false; }
