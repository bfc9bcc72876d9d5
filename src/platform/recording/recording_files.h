// Where recordings are kept and how many: a folder beside the game's log,
// one file per play named by its number and when it began. The number says
// the order the plays were written, whatever the clock said: the oldest go
// first once there are more than 20 or they take more than 20 MB, and the
// last play's is always kept.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

struct RecordingLimits {
  std::size_t files = 20;                    // this play's included
  std::uintmax_t bytes = 20u * 1024 * 1024;  // the earlier plays' together
};

// The most one play's recording takes: past it, recording stops (with its
// end line) and the play goes on. 4 MB holds hours of the busiest play
// (see docs/performance.md), keeps the newest recording and several earlier
// ones within the folder's 20 MB, and stays a size to attach to a report.
constexpr std::uint64_t kMaxRecordingBytes = 4u * 1024 * 1024;

// The recordings' folder for a log at `log_file`: "Recordings" beside it.
std::filesystem::path RecordingFolder(const std::filesystem::path& log_file);

// A recording's place in the order written: its play's number for
// "play-N-YYYYMMDD-HHMMSS.txt", 0 for the names of earlier versions
// ("play-YYYYMMDD-HHMMSS[-N].txt"), which came before every numbered one.
// Nothing for a file that is not a recording.
std::optional<std::uint64_t> RecordingNumber(const std::string& name);
inline bool IsRecordingName(const std::string& name) { return RecordingNumber(name).has_value(); }

// One more than the largest play number in `folder` (1 when there is none).
std::uint64_t NextRecordingNumber(const std::filesystem::path& folder);

// Creates the folder if needed and a new file in it for play `number`
// begun at `started` (UTC), taking the next number while one is taken. Null,
// with the reason in `why` (naming what is in the folder's place when it is
// not a folder), if it cannot; `made` is the file's path.
std::FILE* CreateRecordingFile(const std::filesystem::path& folder, std::uint64_t number, const std::tm& started,
                               std::filesystem::path& made, std::string& why);

// Removes the earliest written recordings other than `keep` and the newest
// of the others until the limits hold; stops early when `stop` is set.
// Files that are not recordings are left alone.
void PruneRecordings(const std::filesystem::path& folder, const std::filesystem::path& keep,
                     const RecordingLimits& limits = {}, const std::atomic<bool>* stop = nullptr);
