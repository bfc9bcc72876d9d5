// Replacing a file on POSIX: fsync the new file, rename(2) it over the old
// one (atomic within a folder), then fsync the folder so the rename lasts.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

bool FlushFileToDisk(std::FILE* file) { return ::fsync(::fileno(file)) == 0; }

bool RenameOver(const std::filesystem::path& from, const std::filesystem::path& to, std::string& why) {
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    why = "cannot rename " + from.string() + " to " + to.string() + ": " + std::strerror(errno);
    return false;
  }
  std::filesystem::path folder = to.parent_path();
  if (folder.empty()) folder = ".";
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor >= 0) {
    ::fsync(descriptor);  // the new file is in place either way; this only makes it last a power cut
    ::close(descriptor);
  }
  return true;
}
