// What tells whether a file may have changed since it was last read: the
// open file's identity (which file it is, its size, and its modification
// and change times), and the file clock it was taken at. Judged as git
// judges its index: a file whose identity is the same, and whose change
// time was already older than the last read by more than the file system's
// timestamp step, has not been written since; anything else may have been.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/files/asset_file.h"

struct FileIdentity {
  std::uint64_t device = 0;  // the file system (volume serial on Windows)
  std::uint64_t file = 0;    // the file on it (inode, file index)
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;  // times in ns since the Unix epoch
  std::int64_t changed_ns = 0;   // any change to the contents or the attributes
  std::uint64_t changes = 0;     // a count of changes, where the system keeps one (the browser's)
  std::int64_t taken_at_ns = 0;  // the file clock just before the file was opened

  bool SameFileAs(const FileIdentity& other) const {
    return device == other.device && file == other.file && size == other.size && modified_ns == other.modified_ns &&
           changed_ns == other.changed_ns && changes == other.changes;
  }
};

// More than any file system's timestamp step (FAT's 2 s, the kernel's coarse
// clock, a network share's clock a little behind ours), so a change made in
// the same step as an earlier one is never taken for no change.
inline constexpr std::int64_t kFileTimestampStepNs = 3'000'000'000;

// True only when `now` is the file `last` was taken of, with nothing changed
// since: the same identity, and its change time already older than the
// moment `last` was taken by more than the timestamp step (a change within
// that step could carry the same times). Errs towards "may have changed".
inline bool UnchangedSince(const FileIdentity& last, const FileIdentity& now) {
  return now.SameFileAs(last) && last.changed_ns < last.taken_at_ns - kFileTimestampStepNs &&
         last.modified_ns < last.taken_at_ns - kFileTimestampStepNs;
}

// The wall clock the file system stamps its times with, in ns since the Unix
// epoch.
std::int64_t FileClockNow();

// As ReadAssetFile, but the open file's identity is taken first, into
// `identity`, stamped `taken_at_ns` (the file clock read just before this
// call); when `last` is given and the file is UnchangedSince(*last,
// identity), nothing is read: `bytes` is left as it is and `read` is false.
// The file is opened either way, so a missing file is found missing.
AssetProblem ReadAssetFileIfChanged(const std::filesystem::path& path, std::size_t max_bytes, const FileIdentity* last,
                                    std::int64_t taken_at_ns, std::vector<std::uint8_t>& bytes, FileIdentity& identity,
                                    bool& read);
