// A file's identity on Linux: fstat's device, inode, size, and modification
// and change times to the nanosecond; the file clock is CLOCK_REALTIME,
// which the kernel stamps files from (a coarse reading of it, up to a tick
// behind, well inside the timestamp step).
#include "platform/files/file_identity_posix.h"

#include <time.h>

namespace {

std::int64_t Nanoseconds(const struct timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

}  // namespace

FileIdentity IdentityOfOpenFile(int, const struct stat& info) {
  FileIdentity identity;
  identity.device = static_cast<std::uint64_t>(info.st_dev);
  identity.file = static_cast<std::uint64_t>(info.st_ino);
  identity.size = static_cast<std::uint64_t>(info.st_size);
  identity.modified_ns = Nanoseconds(info.st_mtim);
  identity.changed_ns = Nanoseconds(info.st_ctim);
  return identity;
}

std::int64_t FileClockNow() {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return Nanoseconds(now);
}
