// New files on POSIX: C11's "x" mode, an O_EXCL open; paths are bytes.
#include "platform/files/new_file.h"

std::FILE* CreateNewFile(const std::filesystem::path& path) { return std::fopen(path.c_str(), "wbx"); }

std::FILE* OpenFileForWriting(const std::filesystem::path& path) { return std::fopen(path.c_str(), "wb"); }
