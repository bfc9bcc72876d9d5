// The desktop's frame loop: a plain loop, each tick's flips sleeping until
// the 60 Hz clock's deadlines.
#include "platform/platform.h"

void RunTicks(bool (*tick)(), void (*after_last)()) {
  while (tick()) {
  }
  after_last();
}
