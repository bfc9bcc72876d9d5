// The single-copy lock on Windows: an exclusive LockFileEx lock on a file of
// the user's own, which Windows lets go of when the process ends however it
// ends, so a crashed copy never blocks the next start.
//
// The file is "Pellatine\pellatine.lock" in the user's local application
// data folder (%LOCALAPPDATA%), else "pellatine-<user>.lock" in the
// temporary folder. Paths go through UTF-16 so any user name works.
#include "platform/lifetime/instance_lock.h"

#include <windows.h>

#include <optional>

namespace {

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size, nullptr, nullptr);
  return utf8;
}

// The system's words for an error code, without the line break it ends with.
std::string Reason(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring words = length ? std::wstring(text, length) : L"error " + std::to_wstring(error);
  LocalFree(text);
  while (!words.empty() &&
         (words.back() == L'\n' || words.back() == L'\r' || words.back() == L' ' || words.back() == L'.')) {
    words.pop_back();
  }
  return Utf8(words);
}

std::optional<std::wstring> Variable(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  value.resize(GetEnvironmentVariableW(name, value.data(), size));
  return value;
}

std::wstring WithoutTrailingSeparator(std::wstring folder) {
  while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  return folder;
}

std::wstring UserName() {
  wchar_t name[256 + 1];
  DWORD size = 256 + 1;
  return GetUserNameW(name, &size) ? std::wstring(name) : L"user";
}

}  // namespace

struct InstanceLock::Held {
  HANDLE file;
  explicit Held(HANDLE handle) : file(handle) {}
  ~Held() { CloseHandle(file); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
};

InstanceLock::InstanceLock() = default;
InstanceLock::~InstanceLock() { Release(); }

InstanceLock::Places InstanceLock::PlacesFromEnvironment() {
  Places places;
  if (auto local = Variable(L"LOCALAPPDATA")) places.runtime_folder = Utf8(WithoutTrailingSeparator(*local));
  wchar_t temp[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  if (length > 0 && length <= MAX_PATH) places.temp_folders.push_back(Utf8(WithoutTrailingSeparator(temp)));
  return places;
}

InstanceLock::Outcome InstanceLock::Acquire(const Places& places, std::vector<std::string>& notes) {
  if (held_) return Outcome::kHeld;

  // Locks the file at `path`: nullopt when it cannot be used.
  auto try_file = [&](const std::wstring& path) -> std::optional<Outcome> {
    const std::string shown = Utf8(path);
    // Others may open it too (they must, to find it locked); only the lock
    // below is exclusive.
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      notes.push_back("single-copy lock: cannot use " + shown + ": " + Reason(error));
      return std::nullopt;
    }
    OVERLAPPED whole_file{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole_file)) {
      const DWORD error = GetLastError();
      CloseHandle(file);
      if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) {
        notes.push_back("another copy of the game is already running (" + shown + " is locked)");
        return Outcome::kAnotherCopy;
      }
      notes.push_back("single-copy lock: cannot lock " + shown + ": " + Reason(error));
      return std::nullopt;
    }
    held_ = std::make_unique<Held>(file);
    notes.push_back("single-copy lock: " + shown);
    return Outcome::kHeld;
  };

  if (places.runtime_folder.empty()) {
    notes.push_back("single-copy lock: LOCALAPPDATA is not set");
  } else {
    const std::wstring folder = Wide(places.runtime_folder) + L"\\Pellatine";
    const DWORD error = CreateDirectoryW(folder.c_str(), nullptr) ? ERROR_SUCCESS : GetLastError();
    if (error != ERROR_SUCCESS && error != ERROR_ALREADY_EXISTS) {
      notes.push_back("single-copy lock: cannot make " + Utf8(folder) + ": " + Reason(error));
    } else if (auto outcome = try_file(folder + L"\\pellatine.lock")) {
      return *outcome;
    }
  }
  for (const std::string& temp : places.temp_folders) {
    if (auto outcome = try_file(Wide(temp) + L"\\pellatine-" + UserName() + L".lock")) return *outcome;
  }
  notes.push_back(
      "single-copy lock: none could be taken; running anyway, so a second copy could start beside this one");
  return Outcome::kNoLock;
}

void InstanceLock::Release() {
  if (held_) {
    OVERLAPPED whole_file{};
    UnlockFileEx(held_->file, 0, 1, 0, &whole_file);
  }
  held_.reset();
}
