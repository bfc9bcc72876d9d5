// Turns the game's file names (backslash-separated, relative to the working
// directory) into host paths.
#pragma once

#include <filesystem>
#include <string_view>

// Maps backslashes to the host separator and drops trailing blanks from the
// last component, as the game's original file system did ("a.ogg " opens
// "a.ogg"). The result is still relative.
std::filesystem::path GamePathToHost(std::string_view game_path);

// The same, made absolute against the working directory (for log lines).
std::filesystem::path AbsoluteGamePath(std::string_view game_path);

// A host path made absolute against the working directory and tidied, for
// log lines; the path as it is if that fails.
std::filesystem::path AbsoluteForLog(const std::filesystem::path& path);
