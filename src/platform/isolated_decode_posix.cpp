// POSIX: each decode runs in a forked child that hands the samples back
// through a pipe. The game may have other threads (SDL's audio thread, the
// sound loader) when it forks, and only the forking thread exists in the
// child, so the child touches nothing another thread might have locked:
// it allocates memory, computes, writes to its pipe and leaves with _exit.
//
// The child's memory is capped with RLIMIT_AS (except under AddressSanitizer,
// which reserves terabytes of address space up front) and its CPU time with
// RLIMIT_CPU; the parent reads with a wall-clock deadline and kills the
// child when it passes. Every child is reaped before DecodeIsolated returns.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <new>

#include "platform/isolated_decode.h"

#if defined(__SANITIZE_ADDRESS__)
#define PELLATINE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELLATINE_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

using Clock = std::chrono::steady_clock;

// What the child writes first; the samples follow when the status is kOk.
struct ChildReport {
  DecodeStatus status;
  std::uint32_t unused;
  std::uint64_t bytes;
};

constexpr std::size_t kDecoderOwnMemory = std::size_t{64} << 20;

// --- In the child -----------------------------------------------------------

bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* at = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t wrote = ::write(fd, at, size);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    at += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
  return true;
}

// The address space the child already has (inherited from the game), read
// with plain system calls.
[[maybe_unused]] std::size_t CurrentAddressSpace() {
  const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[64] = {};
  const ssize_t got = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (got <= 0) return 0;
  std::size_t pages = 0;
  for (const char* c = text; *c >= '0' && *c <= '9'; ++c) pages = pages * 10 + static_cast<std::size_t>(*c - '0');
  return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

void LimitMemory([[maybe_unused]] std::size_t budget) {
#ifndef PELLATINE_ADDRESS_SANITIZER
  const std::size_t inherited = CurrentAddressSpace();
  if (inherited == 0) return;
  const rlimit memory{inherited + budget, inherited + budget};
  ::setrlimit(RLIMIT_AS, &memory);
#endif
}

[[noreturn]] void DecodeInChild(int out, std::span<const std::uint8_t> file, const DeviceFormat& format,
                                const IsolationLimits& limits, DecodeFunction decode) {
  // The game's handlers (SDL turns SIGINT and SIGTERM into quit events,
  // which would take locks) must not run here.
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::sigaction(sig, &plain, nullptr);
  if (limits.in_background) ::setpriority(PRIO_PROCESS, 0, 10);
  // A decoder that crashes leaves no core dump behind.
  const rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
#ifdef __linux__
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
  LimitMemory(2 * MaxDecodedBytes(format) + kDecoderOwnMemory);
  const rlim_t seconds = static_cast<rlim_t>(limits.max_milliseconds / 1000 + 1);
  const rlimit cpu{seconds, seconds + 1};
  ::setrlimit(RLIMIT_CPU, &cpu);

  std::vector<std::uint8_t> pcm;
  DecodeStatus status = DecodeStatus::kOutOfMemory;
  try {
    status = decode(file, format, pcm);
  } catch (...) {
    pcm.clear();
  }
  const ChildReport report{status, 0, pcm.size()};
  if (WriteAll(out, &report, sizeof report) && status == DecodeStatus::kOk) WriteAll(out, pcm.data(), pcm.size());
  ::_exit(0);
}

// --- In the game --------------------------------------------------------------

enum class Received { kAll, kEnded, kLate };

// Reads exactly `size` bytes unless the child ends first or the deadline
// (or a cancel) comes.
Received ReadAll(int fd, void* data, std::size_t size, Clock::time_point deadline, const std::atomic<bool>& cancel) {
  auto* at = static_cast<std::uint8_t*>(data);
  while (size > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0 || cancel.load()) return Received::kLate;
    pollfd ready{fd, POLLIN, 0};
    // Short waits, so a cancel is seen within a tenth of a second.
    const int polled = ::poll(&ready, 1, static_cast<int>(std::min<long long>(left, 100)));
    if (polled < 0 && errno != EINTR) return Received::kEnded;
    if (polled <= 0) continue;
    const ssize_t got = ::read(fd, at, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return Received::kEnded;
    at += got;
    size -= static_cast<std::size_t>(got);
  }
  return Received::kAll;
}

// Collects the child's answer; on any status but kOk the child may still be
// running and is killed by the caller.
DecodeStatus Receive(int fd, const DeviceFormat& format, const IsolationLimits& limits, const std::atomic<bool>& cancel,
                     std::vector<std::uint8_t>& pcm) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limits.max_milliseconds);
  ChildReport report{};
  Received got = ReadAll(fd, &report, sizeof report, deadline, cancel);
  if (got != Received::kAll) return got == Received::kLate ? DecodeStatus::kTimedOut : DecodeStatus::kCrashed;
  if (report.status != DecodeStatus::kOk) return report.status;
  if (report.bytes == 0 || report.bytes > MaxDecodedBytes(format)) return DecodeStatus::kCrashed;
  try {
    pcm.resize(static_cast<std::size_t>(report.bytes));
  } catch (const std::bad_alloc&) {
    return DecodeStatus::kOutOfMemory;
  }
  got = ReadAll(fd, pcm.data(), pcm.size(), deadline, cancel);
  if (got != Received::kAll) return got == Received::kLate ? DecodeStatus::kTimedOut : DecodeStatus::kCrashed;
  return DecodeStatus::kOk;
}

// Waits for the child to end; true if it ended normally.
bool Reap(pid_t child) {
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(child, &status, 0);
    if (done == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (done < 0 && errno == EINTR) continue;
    return true;  // reaped elsewhere (SIGCHLD ignored): trust what was read
  }
}

DecodeStatus DecodeInAChild(std::span<const std::uint8_t> file, const DeviceFormat& format,
                            const IsolationLimits& limits, const std::atomic<bool>& cancel,
                            std::vector<std::uint8_t>& pcm, DecodeFunction decode) {
  pcm.clear();
  // Pipe and fork under one lock, and the write end closed before it is let
  // go: a child forked by another thread never holds this pipe's write end,
  // which would keep the pipe open after this child ends.
  static std::mutex forking;
  int ends[2] = {-1, -1};
  pid_t child = -1;
  {
    const std::lock_guard<std::mutex> lock(forking);
    if (::pipe2(ends, O_CLOEXEC) != 0) return DecodeStatus::kNoDecoder;
#ifdef F_SETPIPE_SZ
    // A larger pipe hands the samples over in fewer wake-ups (Linux only).
    ::fcntl(ends[1], F_SETPIPE_SZ, 1 << 20);
#endif
    child = ::fork();
    if (child == 0) {
      ::close(ends[0]);
      DecodeInChild(ends[1], file, format, limits, decode);
    }
    ::close(ends[1]);
  }
  if (child < 0) {
    ::close(ends[0]);
    return DecodeStatus::kNoDecoder;
  }

  DecodeStatus status = Receive(ends[0], format, limits, cancel, pcm);
  if (status != DecodeStatus::kOk) ::kill(child, SIGKILL);
  ::close(ends[0]);
  const bool ended_normally = Reap(child);
  if (status == DecodeStatus::kOk && !ended_normally) status = DecodeStatus::kCrashed;
  if (status != DecodeStatus::kOk) pcm.clear();
  return status;
}

}  // namespace

DecodeStatus DecodeIsolated(std::span<const std::uint8_t> file, const DeviceFormat& format,
                            const IsolationLimits& limits, const std::atomic<bool>& cancel,
                            std::vector<std::uint8_t>& pcm, DecodeFunction decode) {
  DecodeStatus status = DecodeInAChild(file, format, limits, cancel, pcm, decode);
#ifdef PELLATINE_ADDRESS_SANITIZER
  // GCC 12's AddressSanitizer does not lock its allocator around fork(), so
  // a child forked while another thread allocates can hang in malloc (the C
  // library's own malloc is safe). In that build a decode out of time gets
  // one more try.
  if (status == DecodeStatus::kTimedOut && !cancel.load())
    status = DecodeInAChild(file, format, limits, cancel, pcm, decode);
#endif
  return status;
}
