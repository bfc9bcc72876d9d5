// The rule every home's termination handler applies to a second request:
// the same request again within the grace period is the first one arriving
// twice; anything else means the sender will not wait for the orderly end.
#include "platform/lifetime/termination.h"

bool EndsAtOnce(int first, int later, std::int64_t since_first_ms) {
  return later != first || since_first_ms >= kRepeatGraceMilliseconds;
}
