// New files on Windows: _O_EXCL through the wide-character open, since the
// C runtime's fopen knows no "x" mode; every path goes through UTF-16, so a
// folder named in any script works (fopen would take the ANSI code page).
#include "platform/files/new_file.h"

#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

std::FILE* CreateNewFile(const std::filesystem::path& path) {
  int descriptor = -1;
  if (const errno_t error = _wsopen_s(&descriptor, path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _SH_DENYNO,
                                      _S_IREAD | _S_IWRITE);
      error != 0) {
    errno = error;
    return nullptr;
  }
  std::FILE* file = _fdopen(descriptor, "wb");
  if (!file) _close(descriptor);
  return file;
}

std::FILE* OpenFileForWriting(const std::filesystem::path& path) { return _wfopen(path.c_str(), L"wb"); }
