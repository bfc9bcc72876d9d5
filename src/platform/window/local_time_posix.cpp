// Local time on POSIX systems and in the browser: localtime_r.
#include "platform/window/local_time.h"

std::tm LocalTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  return local;
}
