// Replacing a file's whole contents so that a crash, a kill or a full disk
// at any moment leaves either the old file or the new one, never part of
// one: the new contents go to a temporary file in the same folder, reach the
// disk, and are renamed over the old file in one step.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The temporary file's name beside `path`: "<name>.new".
std::filesystem::path ReplacementPath(const std::filesystem::path& path);

// Writes `contents` as the file at `path` (its folder must exist). False,
// with `why` saying what failed, if the old file (if any) is still in place.
bool ReplaceFileContents(const std::filesystem::path& path, std::string_view contents, std::string& why);
