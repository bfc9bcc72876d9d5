// The steps every home shares: the temporary file is made anew (O_EXCL, so
// a link planted under its name is never followed) and written through the
// new-file operations; the home's own file flushes to the disk and renames.
#include "platform/files/replace_file.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/files/new_file.h"

// The home's part (replace_file_posix.cpp, replace_file_windows.cpp).
bool FlushFileToDisk(std::FILE* file);
bool RenameOver(const std::filesystem::path& from, const std::filesystem::path& to, std::string& why);

std::filesystem::path ReplacementPath(const std::filesystem::path& path) {
  std::filesystem::path temporary = path;
  temporary += ".new";
  return temporary;
}

bool ReplaceFileContents(const std::filesystem::path& path, std::string_view contents, std::string& why) {
  const std::filesystem::path temporary = ReplacementPath(path);
  std::error_code ignored;
  std::filesystem::remove(temporary, ignored);  // left by a write that was cut short
  std::FILE* file = CreateNewFile(temporary);
  if (!file) {
    why = "cannot create " + temporary.string() + ": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size() &&
                       std::fflush(file) == 0 && FlushFileToDisk(file);
  const int write_error = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    why = "cannot write " + temporary.string() + ": " + std::strerror(written ? errno : write_error);
    std::filesystem::remove(temporary, ignored);
    return false;
  }
  if (!RenameOver(temporary, path, why)) {
    std::filesystem::remove(temporary, ignored);
    return false;
  }
  return true;
}
