// A file's identity on Windows: GetFileInformationByHandle's volume serial,
// file index, size and last-write time, and the change time from its basic
// information (any write or change of attributes moves it), all from the
// handle the file is then read through. The file clock is the system time.
#include "platform/files/file_identity.h"

#include <windows.h>

#include <algorithm>

namespace {

// FILETIME counts 100 ns steps since 1601.
constexpr std::int64_t kUnixEpochAsFileTime = 116444736000000000LL;

std::int64_t UnixNanoseconds(std::int64_t file_time) { return (file_time - kUnixEpochAsFileTime) * 100; }

std::int64_t UnixNanoseconds(const FILETIME& time) {
  return UnixNanoseconds(
      static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime));
}

std::uint64_t Join(DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; }

class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// Opens the file as the other reads do (a regular file, within the cap),
// shared so that the player can still change or delete it meanwhile, and
// takes its identity.
AssetProblem OpenChecked(const std::filesystem::path& path, std::size_t max_bytes, const FileHandle& file,
                         FileIdentity& identity) {
  if (file.get() == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return AssetProblem::kMissing;
    // A folder cannot be opened as a file.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    return folder ? AssetProblem::kNotRegularFile : AssetProblem::kUnreadable;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  FILE_BASIC_INFO basic{};
  if (GetFileType(file.get()) != FILE_TYPE_DISK) return AssetProblem::kNotRegularFile;
  if (!GetFileInformationByHandle(file.get(), &info) ||
      !GetFileInformationByHandleEx(file.get(), FileBasicInfo, &basic, sizeof basic)) {
    return AssetProblem::kUnreadable;
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return AssetProblem::kNotRegularFile;
  identity.device = info.dwVolumeSerialNumber;
  identity.file = Join(info.nFileIndexHigh, info.nFileIndexLow);
  identity.size = Join(info.nFileSizeHigh, info.nFileSizeLow);
  identity.modified_ns = UnixNanoseconds(info.ftLastWriteTime);
  identity.changed_ns = UnixNanoseconds(basic.ChangeTime.QuadPart);
  return identity.size > max_bytes ? AssetProblem::kTooLarge : AssetProblem::kNone;
}

AssetProblem ReadOpenFile(const FileHandle& file, std::size_t size, std::vector<std::uint8_t>& bytes) {
  bytes.resize(size);
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - filled, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(file.get(), bytes.data() + filled, wanted, &got, nullptr)) return AssetProblem::kUnreadable;
    if (got == 0) break;
    filled += got;
  }
  bytes.resize(filled);
  return AssetProblem::kNone;
}

AssetProblem ReadIfChanged(const std::filesystem::path& path, std::size_t max_bytes, const FileIdentity* last,
                           std::vector<std::uint8_t>& bytes, FileIdentity& identity, bool& read) {
  const FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  const AssetProblem problem = OpenChecked(path, max_bytes, file, identity);
  if (problem != AssetProblem::kNone) return problem;
  if (last && UnchangedSince(*last, identity)) return AssetProblem::kNone;
  read = true;
  return ReadOpenFile(file, static_cast<std::size_t>(identity.size), bytes);
}

}  // namespace

AssetProblem ReadAssetFileIfChanged(const std::filesystem::path& path, std::size_t max_bytes, const FileIdentity* last,
                                    std::int64_t taken_at_ns, std::vector<std::uint8_t>& bytes, FileIdentity& identity,
                                    bool& read) {
  read = false;
  identity = FileIdentity{};
  identity.taken_at_ns = taken_at_ns;
  const AssetProblem problem = ReadIfChanged(path, max_bytes, last, bytes, identity, read);
  if (problem != AssetProblem::kNone) {
    read = false;
    bytes.clear();
  }
  return problem;
}

std::int64_t FileClockNow() {
  // The coarse system time: behind the true time if anything, which only
  // makes a recent change look more recent still.
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  return UnixNanoseconds(now);
}
