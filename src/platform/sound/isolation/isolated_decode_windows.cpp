// Windows: each decode runs in a child process, the game's own executable
// started again with a hidden option, so a fault in the decoding libraries
// (a crash, an abort, a hang, an allocation without end) costs that one
// sound, never the game. The child sits in a job object that caps its
// memory and kills it when the game lets go of the job; the game reads its
// samples from a pipe against a wall-clock deadline and ends the job when
// it passes.
//
// The file goes to the child in a shared memory section it maps read-only;
// the samples come back in the messages of decoded_message.h, as on Linux
// (the expected size, each block, the end with the status), checked the
// same way. The job's memory cap is also watched from inside the child, where
// Wine does not enforce it. The decoding to run is named by its offset in
// the executable, which
// is the same image in both processes, so the tests' stand-in decoders run
// in the child exactly as the real one does. The child's side runs from a
// static initializer, before the program's own main.
#include "platform/sound/isolation/isolated_decode.h"

#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <new>
#include <string>
#include <thread>

#include "platform/sound/isolation/decoded_message.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr wchar_t kChildOption[] = L"--pellatine-decode-child";

// What the child may use besides a whole sound's samples: the program and
// its libraries as loaded, and the decoder's own work.
constexpr std::size_t kChildOwnMemory = std::size_t{128} << 20;
constexpr DWORD kPipeBytes = 1 << 20;

// --- In the child ---------------------------------------------------------------

bool WriteAll(HANDLE out, const void* data, std::size_t size) {
  const auto* at = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    DWORD wrote = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, kPipeBytes));
    if (!WriteFile(out, at, chunk, &wrote, nullptr) || wrote == 0) return false;
    at += wrote;
    size -= wrote;
  }
  return true;
}

// Whole messages only: the memory watch may end the child between two.
std::mutex& Writing() {
  static std::mutex writing;
  return writing;
}

class PipeSink final : public PcmSink {
 public:
  explicit PipeSink(HANDLE out) : out_(out) {}
  void Expect(std::size_t bytes) override {
    const PartHeader expect{Part::kExpect, DecodeStatus::kOk, bytes};
    const std::lock_guard<std::mutex> whole(Writing());
    WriteAll(out_, &expect, sizeof expect);
  }
  bool Append(std::span<const std::uint8_t> samples) override {
    for (std::size_t at = 0; at < samples.size(); at += kMaxBlockBytes) {
      const auto block = samples.subspan(at, std::min<std::size_t>(kMaxBlockBytes, samples.size() - at));
      const PartHeader header{Part::kSamples, DecodeStatus::kOk, block.size()};
      const std::lock_guard<std::mutex> whole(Writing());
      if (!WriteAll(out_, &header, sizeof header) || !WriteAll(out_, block.data(), block.size())) return false;
      total_ += block.size();
    }
    return true;
  }
  std::uint64_t total() const { return total_; }

 private:
  HANDLE out_;
  std::uint64_t total_ = 0;
};

std::uintptr_t ImageBase() { return reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr)); }

// The size of this executable's image, from its own headers.
std::uintptr_t ImageSize() {
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(ImageBase());
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(ImageBase() + static_cast<std::uintptr_t>(dos->e_lfanew));
  return nt->OptionalHeader.SizeOfImage;
}

// Leaves at once, with no clean-up of any kind (as _exit does).
[[noreturn]] void Leave(UINT code) {
  TerminateProcess(GetCurrentProcess(), code);
  ExitProcess(code);
}

LONG WINAPI LeaveOnCrash(EXCEPTION_POINTERS*) { Leave(3); }

extern "C" void LeaveOnAbort(int) { Leave(3); }

// The job's memory cap, watched from inside as well: Wine does not hold a
// job to it. Past the budget the child says it ran out of memory and leaves.
void WatchMemory(HANDLE out, std::size_t budget) {
  std::thread([out, budget] {
    for (;;) {
      PROCESS_MEMORY_COUNTERS used{};
      used.cb = sizeof used;
      if (GetProcessMemoryInfo(GetCurrentProcess(), &used, sizeof used) &&
          std::max<std::size_t>(used.PagefileUsage, used.WorkingSetSize) > budget) {
        const std::lock_guard<std::mutex> whole(Writing());
        const PartHeader end{Part::kEnd, DecodeStatus::kOutOfMemory, 0};
        WriteAll(out, &end, sizeof end);
        Leave(0);
      }
      Sleep(10);
    }
  }).detach();
}

// The numbers after the option: section, file bytes, pipe, decode offset,
// format, rate, channels.
constexpr int kChildNumbers = 7;

[[noreturn]] void DecodeAsChild(const std::uint64_t (&numbers)[kChildNumbers]) {
  // A crash or an abort ends the child quietly, without an error box or a
  // debugger, and the game sees the pipe close unanswered.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  SetUnhandledExceptionFilter(LeaveOnCrash);
  std::signal(SIGABRT, LeaveOnAbort);
  const auto section = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(numbers[0]));
  const auto size = static_cast<std::size_t>(numbers[1]);
  const auto out = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(numbers[2]));
  const std::uint64_t offset = numbers[3];
  const DeviceFormat format{static_cast<std::uint16_t>(numbers[4]), static_cast<int>(numbers[5]),
                            static_cast<int>(numbers[6])};
  if (offset == 0 || offset >= ImageSize()) Leave(2);
  const auto decode = reinterpret_cast<DecodeFunction>(ImageBase() + offset);
  const void* view = size > 0 ? MapViewOfFile(section, FILE_MAP_READ, 0, 0, size) : nullptr;
  if (size > 0 && view == nullptr) Leave(2);

  WatchMemory(out, MaxDecodedBytes(format) + kChildOwnMemory);
  PipeSink sink(out);
  DecodeStatus status = DecodeStatus::kOutOfMemory;
  try {
    status = decode({static_cast<const std::uint8_t*>(view), size}, format, sink);
  } catch (...) {
  }
  const std::lock_guard<std::mutex> whole(Writing());
  const PartHeader end{Part::kEnd, status, sink.total()};
  WriteAll(out, &end, sizeof end);
  Leave(0);
}

// The child is this program started as `"PROGRAM" OPTION N N N N N N N`.
bool RunAsDecodeChildIfAsked() {
  const wchar_t* at = GetCommandLineW();
  if (at == nullptr) return false;
  // Past the program's name, quoted as the game starts it.
  if (*at != L'"') return false;
  at = std::wcschr(at + 1, L'"');
  if (at == nullptr) return false;
  ++at;
  while (*at == L' ') ++at;
  const std::size_t option_length = std::wcslen(kChildOption);
  if (std::wcsncmp(at, kChildOption, option_length) != 0) return false;
  at += option_length;
  std::uint64_t numbers[kChildNumbers] = {};
  for (std::uint64_t& number : numbers) {
    wchar_t* end = nullptr;
    number = std::wcstoull(at, &end, 10);
    if (end == at) Leave(2);
    at = end;
  }
  DecodeAsChild(numbers);
}

[[maybe_unused]] const bool kDecodeChildChecked = RunAsDecodeChildIfAsked();

// --- In the game -------------------------------------------------------------

// Closes a handle when it goes.
struct Owned {
  HANDLE handle = nullptr;
  Owned() = default;
  explicit Owned(HANDLE h) : handle(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  ~Owned() {
    if (handle != nullptr) CloseHandle(handle);
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
};

enum class Received { kAll, kEnded, kLate };

// Reads exactly `size` bytes unless the child ends first or the deadline
// (or a cancel) comes. Anonymous pipes know no timeouts: what is waiting is
// looked at, and between looks the wait is on the child's end.
Received ReadAll(HANDLE in, HANDLE child, void* data, std::size_t size, Clock::time_point deadline,
                 const DecodeRequest& request) {
  auto* at = static_cast<std::uint8_t*>(data);
  while (size > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0 || request.Cancelled()) return Received::kLate;
    DWORD waiting = 0;
    if (!PeekNamedPipe(in, nullptr, 0, nullptr, &waiting, nullptr)) return Received::kEnded;
    if (waiting == 0) {
      // Ended with nothing more to read, or a short wait for more.
      if (WaitForSingleObject(child, static_cast<DWORD>(std::min<long long>(left, 2))) == WAIT_OBJECT_0) {
        if (!PeekNamedPipe(in, nullptr, 0, nullptr, &waiting, nullptr) || waiting == 0) return Received::kEnded;
      }
      continue;
    }
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>({size, waiting, kPipeBytes}));
    if (!ReadFile(in, at, want, &got, nullptr) || got == 0) return Received::kEnded;
    at += got;
    size -= got;
  }
  return Received::kAll;
}

DecodeStatus CutShort(Received got) {
  return got == Received::kLate ? DecodeStatus::kTimedOut : DecodeStatus::kCrashed;
}

DecodeStatus ReceiveParts(HANDLE in, HANDLE child, const DecodeRequest& request, std::vector<std::uint8_t>& pcm) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(request.limits.max_milliseconds);
  const std::uint64_t max_bytes = MaxDecodedBytes(request.format);
  try {
    for (;;) {
      PartHeader header{};
      const Received got = ReadAll(in, child, &header, sizeof header, deadline, request);
      if (got != Received::kAll) return CutShort(got);
      switch (header.part) {
        case Part::kExpect:
          if (header.bytes <= max_bytes) pcm.reserve(static_cast<std::size_t>(header.bytes));
          break;
        case Part::kSamples: {
          if (header.bytes > kMaxBlockBytes || pcm.size() + header.bytes > max_bytes) return DecodeStatus::kCrashed;
          const std::size_t at = pcm.size();
          pcm.resize(at + static_cast<std::size_t>(header.bytes));
          const Received block =
              ReadAll(in, child, pcm.data() + at, static_cast<std::size_t>(header.bytes), deadline, request);
          if (block != Received::kAll) return CutShort(block);
          break;
        }
        case Part::kEnd:
          if (header.status > kLastDecodeStatus) return DecodeStatus::kCrashed;
          if (header.status != DecodeStatus::kOk) return header.status;
          return header.bytes == pcm.size() && !pcm.empty() ? DecodeStatus::kOk : DecodeStatus::kCrashed;
        default:
          return DecodeStatus::kCrashed;
      }
    }
  } catch (const std::bad_alloc&) {
    return DecodeStatus::kOutOfMemory;
  }
}

// The job the child runs in: its memory capped, killed with its whole
// process tree when the job's last handle closes, ended at once by an
// unhandled exception rather than waiting on an error report.
HANDLE MakeJob(const DeviceFormat& format) {
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (job == nullptr) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_PROCESS_MEMORY |
                                            JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
  limits.ProcessMemoryLimit = MaxDecodedBytes(format) + kChildOwnMemory;
  if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    CloseHandle(job);
    return nullptr;
  }
  return job;
}

std::wstring OwnExecutable() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

// The file in a section the child can map; null on failure.
HANDLE ShareFile(std::span<const std::uint8_t> file) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  const std::uint64_t size = std::max<std::uint64_t>(file.size(), 1);
  HANDLE section = CreateFileMappingW(INVALID_HANDLE_VALUE, &inherited, PAGE_READWRITE, static_cast<DWORD>(size >> 32),
                                      static_cast<DWORD>(size), nullptr);
  if (section == nullptr) return nullptr;
  void* view = MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, file.size());
  if (view == nullptr && !file.empty()) {
    CloseHandle(section);
    return nullptr;
  }
  if (!file.empty()) std::memcpy(view, file.data(), file.size());
  if (view != nullptr) UnmapViewOfFile(view);
  return section;
}

DecodeStatus DecodeInAChild(const DecodeRequest& request, std::vector<std::uint8_t>& pcm) {
  const std::wstring program = OwnExecutable();
  const Owned job(MakeJob(request.format));
  const Owned section(ShareFile(request.file));
  if (program.empty() || job.handle == nullptr || section.handle == nullptr) return DecodeStatus::kNoDecoder;

  Owned read_end;
  PROCESS_INFORMATION child{};
  {
    // One child is made at a time, so no other child inherits this one's
    // write end (which would keep the pipe open after this child ends).
    static std::mutex starting;
    const std::lock_guard<std::mutex> lock(starting);
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!CreatePipe(&read, &write, &inherited, kPipeBytes)) return DecodeStatus::kNoDecoder;
    read_end.handle = read;
    const Owned write_end(write);
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);

    const auto offset = reinterpret_cast<std::uintptr_t>(request.decode) - ImageBase();
    std::wstring command = L"\"" + program + L"\" " + kChildOption + L" " +
                           std::to_wstring(reinterpret_cast<std::uintptr_t>(section.handle)) + L" " +
                           std::to_wstring(request.file.size()) + L" " +
                           std::to_wstring(reinterpret_cast<std::uintptr_t>(write)) + L" " + std::to_wstring(offset) +
                           L" " + std::to_wstring(request.format.format) + L" " + std::to_wstring(request.format.rate) +
                           L" " + std::to_wstring(request.format.channels);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    const DWORD flags = CREATE_SUSPENDED | CREATE_NO_WINDOW |
                        (request.limits.in_background ? BELOW_NORMAL_PRIORITY_CLASS : NORMAL_PRIORITY_CLASS);
    if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr, &startup,
                        &child)) {
      return DecodeStatus::kNoDecoder;
    }
  }
  const Owned process(child.hProcess);
  const Owned thread(child.hThread);
  if (!AssignProcessToJobObject(job.handle, child.hProcess)) {
    TerminateProcess(child.hProcess, 1);
    return DecodeStatus::kNoDecoder;
  }
  ResumeThread(child.hThread);

  DecodeStatus status = ReceiveParts(read_end.handle, child.hProcess, request, pcm);
  if (status != DecodeStatus::kOk) TerminateJobObject(job.handle, 1);
  // Bounded: the job is ended, and ends the child with it when closed.
  WaitForSingleObject(child.hProcess, 5000);
  DWORD exit_code = 1;
  if (status == DecodeStatus::kOk && (!GetExitCodeProcess(child.hProcess, &exit_code) || exit_code != 0))
    status = DecodeStatus::kCrashed;
  return status;
}

}  // namespace

DecodeStatus DecodeIsolated(const DecodeRequest& request, std::vector<std::uint8_t>& pcm) {
  pcm.clear();
  DecodeStatus status = DecodeStatus::kOutOfMemory;
  try {
    status = DecodeInAChild(request, pcm);
  } catch (const std::exception&) {
  }
  if (status != DecodeStatus::kOk) pcm.clear();
  return status;
}
