// Opening a file for writing only if no file of that name exists yet, so
// nothing already there (an earlier screenshot, another copy's) is ever
// overwritten.
#pragma once

#include <cstdio>
#include <filesystem>

// A binary file newly made at `path`, or null if one is there already or it
// cannot be made (errno says which).
std::FILE* CreateNewFile(const std::filesystem::path& path);
