// Opening files for writing by their path, whatever its characters: only if
// no file of that name exists yet, so nothing already there (an earlier
// screenshot, another copy's) is ever overwritten; or afresh (the log).
#pragma once

#include <cstdio>
#include <filesystem>

// A binary file newly made at `path`, or null if one is there already or it
// cannot be made (errno says which).
std::FILE* CreateNewFile(const std::filesystem::path& path);

// A binary file at `path` opened for writing from its start (fopen's "wb"),
// or null with errno set.
std::FILE* OpenFileForWriting(const std::filesystem::path& path);
