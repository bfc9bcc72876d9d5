// On Linux: no core file (RLIMIT_CORE of 0), and the process marked not
// dumpable, which also keeps debuggers and /proc readers of the same user out.
#include "platform/sound/isolation/no_core_dump.h"

#include <sys/prctl.h>
#include <sys/resource.h>

void ForbidCoreDumps() {
  const rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}
