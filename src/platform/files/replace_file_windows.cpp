// Replacing a file on Windows: the new file's buffers flushed to the disk,
// then MoveFileExW replaces the old one in one step (wide paths, so any
// folder name works).
#include <windows.h>
// After windows.h:
#include <io.h>

#include <cstdio>
#include <filesystem>
#include <string>

bool FlushFileToDisk(std::FILE* file) {
  return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)))) != 0;
}

bool RenameOver(const std::filesystem::path& from, const std::filesystem::path& to, std::string& why) {
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  why = "cannot move " + from.string() + " over " + to.string() + " (error " + std::to_string(GetLastError()) + ")";
  return false;
}
