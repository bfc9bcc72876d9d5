// Naming, creating and pruning the recordings beside the log.
#include "platform/recording/recording_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/files/new_file.h"

namespace fs = std::filesystem;

// Keeps one file per play in a folder next to the log. The start time in each name does double
// duty: it keeps names apart and lets pruning find the oldest without reading file dates. Pruning
// touches only names that pass the pattern check.
fs::path RecordingFolder(const fs::path& log_file) { return log_file.parent_path() / "Recordings"; }

bool IsRecordingName(const std::string& name) {
  // play-YYYYMMDD-HHMMSS then an optional -N, then .txt
  if (name.size() < 24 || name.rfind("play-", 0) != 0 || name.substr(name.size() - 4) != ".txt") return false;
  for (std::size_t i = 5; i < name.size() - 4; ++i) {
    const char c = name[i];
    if (!(c >= '0' && c <= '9') && c != '-') return false;
  }
  // The shortest name is 5 + 8 + 1 + 6 + 4 = 24 characters, and index 13 (5 + 8) is the hyphen
  // between date and time.
  return name[13] == '-';
}

std::FILE* CreateRecordingFile(const fs::path& folder, const std::tm& started, fs::path& made, std::string& why) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    why = "cannot make the folder " + folder.string() + ": " + error.message();
    return nullptr;
  }
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &started);
  for (int attempt = 1; attempt <= 100; ++attempt) {
    const std::string suffix = attempt == 1 ? "" : "-" + std::to_string(attempt);
    made = folder / (std::string("play-") + stamp + suffix + ".txt");
    errno = 0;
    if (std::FILE* file = CreateNewFile(made)) return file;
    // Only a taken name is worth another suffix; other errors end the search with their reason.
    if (errno != EEXIST) {
      why = "cannot create " + made.string() + ": " + std::strerror(errno);
      return nullptr;
    }
  }
  why = "cannot create a new file in " + folder.string() + ": every name for this second is taken";
  return nullptr;
}

void PruneRecordings(const fs::path& folder, const fs::path& keep, const RecordingLimits& limits) {
  struct Found {
    fs::path path;
    std::uintmax_t size;
  };
  std::vector<Found> found;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (!IsRecordingName(name) || it->path().filename() == keep.filename()) continue;
    std::error_code size_error;
    const std::uintmax_t size = it->file_size(size_error);
    // A file whose size cannot be read is neither counted nor removed.
    if (!size_error) found.push_back({it->path(), size});
  }
  // The time stamp has a fixed width with the year first, so path order within one folder puts
  // earlier seconds first.
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.path < b.path; });
  std::uintmax_t total = 0;
  for (const Found& f : found) total += f.size;
  std::size_t left = found.size();
  for (const Found& f : found) {
    // `left` leaves out the kept file, hence the + 1: with a limit of 20 and 20 earlier files, 21
    // is too many, so one goes and 19 remain.
    if (left + 1 <= limits.files && total <= limits.bytes) break;
    std::error_code remove_error;
    fs::remove(f.path, remove_error);
    --left;
    total -= f.size;
  }
}
