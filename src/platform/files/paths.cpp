// The game names its files the Windows way; these turn such names into
// paths the host understands.
#include "platform/files/paths.h"

#include <string>

std::filesystem::path GamePathToHost(std::string_view game_path) {
  std::string host(game_path);
  for (char& c : host) {
    if (c == '\\') c = '/';
  }
  // The original file system dropped trailing blanks from a file name, and
  // one of the game's paths relies on that.
  while (!host.empty() && host.back() == ' ') host.pop_back();
  return std::filesystem::path(host).make_preferred();
}

std::filesystem::path AbsoluteGamePath(std::string_view game_path) { return AbsoluteForLog(GamePathToHost(game_path)); }

std::filesystem::path AbsoluteForLog(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal();
}
