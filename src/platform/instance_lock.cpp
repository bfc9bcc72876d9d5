// A per-user advisory lock (flock) on a file; the kernel drops it when the
// process ends, so a crashed copy never blocks the next start.
#include "platform/instance_lock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#if defined(_WIN32)
// Elsewhere only one platform is built today; Windows would use a named mutex.
InstanceLock::~InstanceLock() = default;
bool InstanceLock::Acquire(std::string&) { return true; }
void InstanceLock::Release() {}
std::string InstanceLock::LockPath() { return {}; }
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

InstanceLock::~InstanceLock() { Release(); }

std::string InstanceLock::LockPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::filesystem::path folder =
      (runtime && *runtime) ? std::filesystem::path(runtime) : std::filesystem::temp_directory_path();
  return (folder / ("pellatine-" + std::to_string(getuid()) + ".lock")).string();
}

bool InstanceLock::Acquire(std::string& why) {
  if (fd_ >= 0) return true;
  const std::string path = LockPath();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    why = "cannot open the lock file " + path + ": " + std::strerror(errno);
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    why = "another copy of the game is already running (" + path + " is locked)";
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void InstanceLock::Release() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}
#endif
