// Local time on Windows: the C runtime's localtime_s.
#include "platform/window/local_time.h"

std::tm LocalTime(std::time_t when) {
  std::tm local{};
  localtime_s(&local, &when);
  return local;
}
