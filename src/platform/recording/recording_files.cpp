// Naming, creating and pruning the recordings beside the log.
#include "platform/recording/recording_files.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/files/new_file.h"

namespace fs = std::filesystem;

namespace {

// Names recordings by play number and start time, creates them, and deletes the oldest ones beyond
// the limits. The number ties the steps together: NextRecordingNumber takes one more than the
// largest in the folder, CreateRecordingFile writes it into the name, and PruneRecordings reads it
// back through RecordingNumber to sort the files. Names that RecordingNumber does not recognise
// are neither counted nor deleted, so other files in the folder stay.
bool AllDigits(std::string_view text, std::size_t size) {
  return text.size() == size && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The name's parts between "play-" and ".txt", split at each '-'.
std::vector<std::string_view> NameParts(std::string_view name) {
  std::vector<std::string_view> parts;
  if (name.size() < 9 || !name.starts_with("play-") || !name.ends_with(".txt")) return parts;
  // Prefix and suffix take 9 characters together: "play-000012-20261215-203507.txt" has 31, which
  // leaves 22 that split into "000012", "20261215" and "203507". The parts are views into `name`
  // and must not outlive it.
  std::string_view rest = name.substr(5, name.size() - 9);
  for (std::size_t dash; (dash = rest.find('-')) != std::string_view::npos; rest.remove_prefix(dash + 1)) {
    parts.push_back(rest.substr(0, dash));
  }
  parts.push_back(rest);
  return parts;
}

// Says what is where the folder should be, when it is not a folder.
std::string WhatIsThere(const fs::path& folder) {
  std::error_code error;
  // Looks at the link itself; the status call below follows it, which tells a dangling link from
  // one to something else.
  const fs::file_status status = fs::symlink_status(folder, error);
  if (fs::is_symlink(status)) {
    const fs::path target = fs::read_symlink(folder, error);
    const bool leads_somewhere = fs::exists(fs::status(folder, error));
    return "a link to " + target.string() + (leads_somewhere ? ", which is not a folder" : ", which leads nowhere") +
           ", is in its place";
  }
  if (fs::is_regular_file(status)) return "a file is in its place";
  if (fs::exists(status) && !fs::is_directory(status)) return "something that is not a folder is in its place";
  // Nothing is there, or a folder is: the caller then gives the system's message.
  return {};
}

}  // namespace

fs::path RecordingFolder(const fs::path& log_file) { return log_file.parent_path() / "Recordings"; }

std::optional<std::uint64_t> RecordingNumber(const std::string& name) {
  const std::vector<std::string_view> parts = NameParts(name);
  const auto number = [](std::string_view digits) -> std::optional<std::uint64_t> {
    std::uint64_t value = 0;
    // Eighteen digits fit in 64 bits with room to spare, so adding 1 to the largest number cannot
    // overflow.
    if (digits.empty() || digits.size() > 18) return std::nullopt;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
  };
  if (parts.size() == 3 && AllDigits(parts[1], 8) && AllDigits(parts[2], 6)) return number(parts[0]);
  // Names without a leading number, such as "play-20261215-203507.txt" or the same with "-2"
  // added, count as 0 and so sort before every numbered play from 1 up.
  const bool earlier_kind = (parts.size() == 2 || (parts.size() == 3 && number(parts[2]))) && AllDigits(parts[0], 8) &&
                            AllDigits(parts[1], 6);
  if (earlier_kind) return 0;
  return std::nullopt;
}

// A folder that is missing or cannot be read ends the loop at once and gives 1. Gaps left by
// deleted plays below the largest number are not filled, which keeps number order the order of
// creation.
std::uint64_t NextRecordingNumber(const fs::path& folder) {
  std::uint64_t largest = 0;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    largest = std::max(largest, RecordingNumber(it->path().filename().string()).value_or(0));
  }
  return largest + 1;
}

std::FILE* CreateRecordingFile(const fs::path& folder, std::uint64_t number, const std::tm& started, fs::path& made,
                               std::string& why) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    const std::string there = WhatIsThere(folder);
    why = std::string("cannot make the folder ").append(folder.string()).append(": ");
    why += there.empty() ? error.message() : there;
    return nullptr;
  }
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &started);
  // A name is taken only when number and second both match; the next number is then tried. `made`
  // holds the last name tried.
  for (int attempt = 0; attempt < 100; ++attempt, ++number) {
    char name[64];
    std::snprintf(name, sizeof name, "play-%06llu-%s.txt", static_cast<unsigned long long>(number), stamp);
    made = folder / name;
    errno = 0;
    if (std::FILE* file = CreateNewFile(made)) return file;
    if (errno != EEXIST) {
      why = std::string("cannot create ").append(made.string()).append(": ").append(std::strerror(errno));
      return nullptr;
    }
  }
  why = "cannot create a new file in " + folder.string() + ": a hundred play numbers in a row are taken";
  return nullptr;
}

void PruneRecordings(const fs::path& folder, const fs::path& keep, const RecordingLimits& limits,
                     const std::atomic<bool>* stop) {
  struct Found {
    std::uint64_t number;
    fs::path path;
    std::uintmax_t size;
  };
  std::vector<Found> found;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (stop && stop->load()) return;
    const auto number = RecordingNumber(it->path().filename().string());
    if (!number || it->path().filename() == keep.filename()) continue;
    // An entry whose size cannot be read is left out, so it is neither counted nor deleted.
    std::error_code size_error;
    const std::uintmax_t size = it->file_size(size_error);
    if (!size_error) found.push_back({*number, it->path(), size});
  }
  // In the order written; earlier versions' names, unnumbered, by their time.
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return a.number != b.number ? a.number < b.number : a.path < b.path;
  });
  if (found.empty()) return;
  std::uintmax_t total = 0;
  for (const Found& f : found) total += f.size;
  found.pop_back();  // the last play's stays, whatever its size, and counts
  // `left` includes the play just taken off the list, and the + 1 below stands for `keep`. With a
  // limit of 3 files and four others, it starts at 4; two removals bring it to 2, and 2 + 1 meets
  // the limit, provided the bytes fit too.
  std::size_t left = found.size() + 1;
  for (const Found& f : found) {
    if ((left + 1 <= limits.files && total <= limits.bytes) || (stop && stop->load())) break;
    std::error_code remove_error;
    fs::remove(f.path, remove_error);
    --left;
    total -= f.size;
  }
}
