// The program's arguments as UTF-8 on every home. On Windows the C
// runtime's argv has been through the ANSI code page, which turns a name
// like "ゲーム.txt" into "???.txt" on most systems (whatever the program's
// manifest asks for), so there they are read again from the wide command
// line; elsewhere argv is taken as it is.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The arguments after the program's name.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// The path a UTF-8 argument names, to open with the wide API on Windows
// (std::ifstream and std::filesystem take it so) and as the same bytes
// elsewhere.
inline std::filesystem::path PathFromUtf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// A path as UTF-8 text, for messages and the log: path.string() would go
// through the ANSI code page on Windows, and throw on a name it cannot hold.
inline std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}
