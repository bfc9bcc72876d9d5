// Where the system has no way to fault a range in at once (Windows, the
// browser), the first writes fault the pages in as usual.
#include "platform/files/prefault.h"

void PrefaultForWriting(void*, std::size_t) {}
