// The single-copy lock on POSIX systems: a per-user advisory lock (flock) on
// a file the kernel lets go of when the process ends, so a crashed copy never
// blocks the next start.
//
// The file lives in $XDG_RUNTIME_DIR when that is a real folder of the
// user's that nobody else may write in; otherwise in "pellatine-<uid>", a
// folder of mode 0700 the game makes in the temporary folder. Every step
// goes through file descriptors opened without following symlinks, so
// another user who made that name first, or pointed it elsewhere, can only
// make the game pass the place over, never stop it or misdirect it.
#include "platform/lifetime/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

constexpr const char* kLockFileName = "pellatine.lock";

std::string Reason(int error) { return std::strerror(error); }

// Closes the descriptor it holds when it goes.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// Opens `folder` if it is a real folder (not a symlink) owned by this user
// that only the user may write in. With `tighten`, a folder of the user's
// that others may write in is closed to them first.
FileDescriptor OpenPrivateFolder(const std::string& folder, bool tighten, std::string& why) {
  FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) {
    const int error = errno;
    why = (error == ELOOP || error == ENOTDIR) ? "it is not a real folder (a symlink or a file)" : Reason(error);
    return FileDescriptor();
  }
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) {
    why = Reason(errno);
    return FileDescriptor();
  }
  if (status.st_uid != ::geteuid()) {
    why = "it belongs to another user (uid " + std::to_string(status.st_uid) + ")";
    return FileDescriptor();
  }
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    if (!tighten || ::fchmod(fd.get(), S_IRWXU) != 0) {
      why = "other users may write in it";
      return FileDescriptor();
    }
  }
  return fd;
}

}  // namespace

struct InstanceLock::Held {
  FileDescriptor file;
  explicit Held(int fd) : file(fd) {}
};

InstanceLock::InstanceLock() = default;
InstanceLock::~InstanceLock() { Release(); }

InstanceLock::Places InstanceLock::PlacesFromEnvironment() {
  Places places;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) places.runtime_folder = runtime;
  const char* temp = std::getenv("TMPDIR");
  if (temp && *temp && std::strcmp(temp, "/tmp") != 0) places.temp_folders.emplace_back(temp);
  places.temp_folders.emplace_back("/tmp");
  return places;
}

InstanceLock::Outcome InstanceLock::Acquire(const Places& places, std::vector<std::string>& notes) {
  if (held_) return Outcome::kHeld;

  // Locks the file in the open folder: nullopt when the file cannot be used.
  auto try_folder = [&](const FileDescriptor& folder, const std::string& shown) -> std::optional<Outcome> {
    const std::string path = shown + "/" + kLockFileName;
    FileDescriptor file(
        ::openat(folder.get(), kLockFileName, O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600));
    if (file.get() < 0) {
      const int error = errno;
      notes.push_back("single-copy lock: cannot use " + path + ": " +
                      (error == ELOOP ? std::string("it is a symlink") : Reason(error)));
      return std::nullopt;
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) {
      notes.push_back("single-copy lock: cannot use " + path + ": it is not a plain file of this user's");
      return std::nullopt;
    }
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      if (error == EWOULDBLOCK) {
        notes.push_back("another copy of the game is already running (" + path + " is locked)");
        return Outcome::kAnotherCopy;
      }
      notes.push_back("single-copy lock: cannot lock " + path + ": " + Reason(error));
      return std::nullopt;
    }
    held_ = std::make_unique<Held>(file.release());
    notes.push_back("single-copy lock: " + path);
    return Outcome::kHeld;
  };

  std::string why;
  if (places.runtime_folder.empty()) {
    notes.push_back("single-copy lock: XDG_RUNTIME_DIR is not set");
  } else if (places.runtime_folder.front() != '/') {
    notes.push_back("single-copy lock: XDG_RUNTIME_DIR " + places.runtime_folder + " is not an absolute path");
  } else if (FileDescriptor folder = OpenPrivateFolder(places.runtime_folder, false, why); folder.get() < 0) {
    notes.push_back("single-copy lock: XDG_RUNTIME_DIR " + places.runtime_folder + " is passed over: " + why);
  } else if (auto outcome = try_folder(folder, places.runtime_folder)) {
    return *outcome;
  }

  const std::string own_name = "pellatine-" + std::to_string(::geteuid());
  for (const std::string& temp : places.temp_folders) {
    const std::string own = temp + "/" + own_name;
    if (::mkdir(own.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
      const int error = errno;
      notes.push_back("single-copy lock: cannot make " + own + ": " + Reason(error));
      continue;
    }
    FileDescriptor folder = OpenPrivateFolder(own, true, why);
    if (folder.get() < 0) {
      notes.push_back("single-copy lock: " + own + " is passed over: " + why);
      continue;
    }
    if (auto outcome = try_folder(folder, own)) return *outcome;
  }
  notes.push_back(
      "single-copy lock: none could be taken; running anyway, so a second copy could start beside this one");
  return Outcome::kNoLock;
}

void InstanceLock::Release() {
  if (held_) ::flock(held_->file.get(), LOCK_UN);
  held_.reset();
}
