// Reading asset files on POSIX systems: open without blocking (a FIFO in
// place of an asset would otherwise stop the game in open()), check with
// fstat that it is a regular file, then read it in one go; or, for a file
// read before, read it only when its identity says it may have changed.
#include "platform/files/asset_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/file_identity_posix.h"
#include "platform/files/prefault.h"

namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

AssetProblem ProblemOfOpenError(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return AssetProblem::kMissing;
    case ELOOP:
    case ENXIO:  // a FIFO with no writer, a socket
    case EISDIR:
      return AssetProblem::kNotRegularFile;
    default:
      return AssetProblem::kUnreadable;
  }
}

// Opens the file and checks it is a regular file within the cap; `info`
// then holds its fstat.
AssetProblem OpenChecked(const std::filesystem::path& path, std::size_t max_bytes, FileDescriptor& file,
                         struct stat& info) {
  file.reset(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) return ProblemOfOpenError(errno);
  if (::fstat(file.get(), &info) != 0) return AssetProblem::kUnreadable;
  if (!S_ISREG(info.st_mode)) return AssetProblem::kNotRegularFile;
  if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > max_bytes) return AssetProblem::kTooLarge;
  return AssetProblem::kNone;
}

AssetProblem ReadOpenFile(const FileDescriptor& file, const struct stat& info, std::vector<std::uint8_t>& bytes) {
  // One read for the whole file; the loop only matters if the system hands
  // it over in pieces, or the file grows or shrinks while being read.
  const auto size = static_cast<std::size_t>(info.st_size);
  if (bytes.capacity() < size) {
    bytes.reserve(size);
    PrefaultForWriting(bytes.data(), size);
  }
  bytes.resize(size);
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return AssetProblem::kUnreadable;
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return AssetProblem::kNone;
}

AssetProblem ReadWholeFile(const std::filesystem::path& path, std::size_t max_bytes, std::vector<std::uint8_t>& bytes) {
  FileDescriptor file(-1);
  struct stat info {};
  const AssetProblem problem = OpenChecked(path, max_bytes, file, info);
  return problem != AssetProblem::kNone ? problem : ReadOpenFile(file, info, bytes);
}

}  // namespace

AssetProblem ReadAssetFile(const std::filesystem::path& path, std::size_t max_bytes, std::vector<std::uint8_t>& bytes) {
  // The buffer is not cleared first: resizing it to the size it already has
  // (the background, read on every tick) then costs nothing, where growing it
  // from empty would zero every byte before the read overwrites them.
  const AssetProblem problem = ReadWholeFile(path, max_bytes, bytes);
  if (problem != AssetProblem::kNone) bytes.clear();
  return problem;
}

AssetProblem ReadAssetFileIfChanged(const std::filesystem::path& path, std::size_t max_bytes, const FileIdentity* last,
                                    std::int64_t taken_at_ns, std::vector<std::uint8_t>& bytes, FileIdentity& identity,
                                    bool& read) {
  read = false;
  FileDescriptor file(-1);
  struct stat info {};
  AssetProblem problem = OpenChecked(path, max_bytes, file, info);
  if (problem == AssetProblem::kNone) {
    identity = IdentityOfOpenFile(file.get(), info);
    identity.taken_at_ns = taken_at_ns;
    if (last && UnchangedSince(*last, identity)) return AssetProblem::kNone;
    problem = ReadOpenFile(file, info, bytes);
    read = problem == AssetProblem::kNone;
  }
  if (problem != AssetProblem::kNone) bytes.clear();
  return problem;
}
