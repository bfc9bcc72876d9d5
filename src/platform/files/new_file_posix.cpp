// New files on POSIX: C11's "x" mode, an O_EXCL open.
#include "platform/files/new_file.h"

std::FILE* CreateNewFile(const std::filesystem::path& path) { return std::fopen(path.c_str(), "wbx"); }
