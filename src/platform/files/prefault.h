// Making fresh memory ready before it is first written. On some machines
// (virtual ones especially) each first touch of a page costs several
// microseconds of trap; asking the system for the whole range at once costs
// about half. Only a hint: where the system cannot, the first writes fault
// the pages in as usual.
#pragma once

#include <cstddef>

void PrefaultForWriting(void* data, std::size_t bytes);
