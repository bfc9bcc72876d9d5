// Only one copy of the game runs per user: the first holds a lock file that
// the system releases when that copy ends, however it ends.
#pragma once

#include <string>

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock. False if another copy holds it (or it cannot be made);
  // `why` then says so.
  bool Acquire(std::string& why);
  void Release();

  // The lock file: in $XDG_RUNTIME_DIR if set, else the temporary folder,
  // named after the user.
  static std::string LockPath();

 private:
  int fd_ = -1;
};
