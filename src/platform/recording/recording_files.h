// Where recordings are kept and how many: a folder beside the game's log,
// one file per play named by when it began, the oldest removed once there
// are more than 20 or they take more than 20 MB.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

struct RecordingLimits {
  std::size_t files = 20;                    // this play's included
  std::uintmax_t bytes = 20u * 1024 * 1024;  // the earlier plays' together
};

// The recordings' folder for a log at `log_file`: "Recordings" beside it.
std::filesystem::path RecordingFolder(const std::filesystem::path& log_file);

// Whether a file name is one of ours ("play-YYYYMMDD-HHMMSS[-N].txt").
bool IsRecordingName(const std::string& name);

// Creates the folder if needed and a new file in it named by `started` (UTC),
// with "-2", "-3"... when that name is taken. Null, with the reason in
// `why`, if it cannot; `made` is the file's path.
std::FILE* CreateRecordingFile(const std::filesystem::path& folder, const std::tm& started, std::filesystem::path& made,
                               std::string& why);

// Removes the oldest recordings (by name, which is by time) other than
// `keep` until the limits hold. Files that are not recordings are left alone.
void PruneRecordings(const std::filesystem::path& folder, const std::filesystem::path& keep,
                     const RecordingLimits& limits = {});
