// The child streams what it decodes as it goes, so neither side waits for
// the other and the child never holds the whole sound: a message each for
// the expected size, every block of samples, and the end with the status.
// The game reads them all against one deadline and checks every size.
#include "platform/sound/isolation/decode_child_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <new>

#include "platform/files/prefault.h"
#include "platform/sound/isolation/decoded_message.h"
#include "platform/sound/isolation/no_core_dump.h"

namespace {

using Clock = std::chrono::steady_clock;

// Room made ready for the samples before they arrive, at most.
constexpr std::uint64_t kMaxPrefaultBytes = std::uint64_t{8} << 20;

// What the decoder may use besides a whole sound's samples.
constexpr std::size_t kDecoderOwnMemory = std::size_t{64} << 20;

// --- In the child -----------------------------------------------------------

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

}  // namespace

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

void ReportUnstartedDecode(int out, DecodeStatus status) {
  const PartHeader end{Part::kEnd, status, 0};
  WriteAll(out, &end, sizeof end);
}

namespace {

// Writes each block to the game as it comes; false once the game is gone.
class PipeSink final : public PcmSink {
 public:
  explicit PipeSink(int out) : out_(out) {}
  void Expect(std::size_t bytes) override {
    const PartHeader expect{Part::kExpect, DecodeStatus::kOk, bytes};
    WriteAll(out_, &expect, sizeof expect);
  }
  bool Append(std::span<const std::uint8_t> samples) override {
    for (std::size_t at = 0; at < samples.size(); at += kMaxBlockBytes) {
      const auto block = samples.subspan(at, std::min<std::size_t>(kMaxBlockBytes, samples.size() - at));
      const PartHeader header{Part::kSamples, DecodeStatus::kOk, block.size()};
      if (!WriteAll(out_, &header, sizeof header) || !WriteAll(out_, block.data(), block.size())) return false;
      total_ += block.size();
    }
    return true;
  }
  std::uint64_t total() const { return total_; }

 private:
  int out_;
  std::uint64_t total_ = 0;
};

}  // namespace

[[noreturn]] void DecodeInChild(int out, const DecodeRequest& request) {
  // The game's handlers (SDL turns SIGINT and SIGTERM into quit events,
  // which would take locks) must not run here; a game that stopped reading
  // ends the child at its next write.
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::sigaction(sig, &plain, nullptr);
  if (request.limits.in_background) ::setpriority(PRIO_PROCESS, 0, 10);
  ForbidCoreDumps();
  LimitMemory(MaxDecodedBytes(request.format) + kDecoderOwnMemory);
  const rlim_t seconds = static_cast<rlim_t>(request.limits.max_milliseconds / 1000 + 1);
  const rlimit cpu{seconds, seconds + 1};
  ::setrlimit(RLIMIT_CPU, &cpu);

  PipeSink sink(out);
  DecodeStatus status = DecodeStatus::kOutOfMemory;
  try {
    status = request.decode(request.file, request.format, sink);
  } catch (...) {
  }
  const PartHeader end{Part::kEnd, status, sink.total()};
  WriteAll(out, &end, sizeof end);
  ::_exit(0);
}

// --- In the game --------------------------------------------------------------

namespace {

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

// A read cut short: the deadline or a cancel came, or the child ended.
DecodeStatus CutShort(Received got) {
  return got == Received::kLate ? DecodeStatus::kTimedOut : DecodeStatus::kCrashed;
}

DecodeStatus ReceiveParts(int fd, const DeviceFormat& format, const IsolationLimits& limits,
                          const std::atomic<bool>& cancel, std::vector<std::uint8_t>& pcm) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limits.max_milliseconds);
  const std::uint64_t max_bytes = MaxDecodedBytes(format);
  try {
    for (;;) {
      PartHeader header{};
      const Received got = ReadAll(fd, &header, sizeof header, deadline, cancel);
      if (got != Received::kAll) return CutShort(got);
      switch (header.part) {
        case Part::kExpect:
          // The room is made ready while the child decodes; only a few
          // megabytes of it, as a file may declare far more than it holds.
          if (header.bytes <= max_bytes) {
            pcm.reserve(static_cast<std::size_t>(header.bytes));
            PrefaultForWriting(pcm.data(), static_cast<std::size_t>(std::min(header.bytes, kMaxPrefaultBytes)));
          }
          break;
        case Part::kSamples: {
          // A child that says more than any sound may hold is not believed.
          if (header.bytes > kMaxBlockBytes || pcm.size() + header.bytes > max_bytes) return DecodeStatus::kCrashed;
          const std::size_t at = pcm.size();
          pcm.resize(at + static_cast<std::size_t>(header.bytes));
          const Received block = ReadAll(fd, pcm.data() + at, static_cast<std::size_t>(header.bytes), deadline, cancel);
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

}  // namespace

DecodeStatus ReceiveDecoded(int fd, const DecodeRequest& request, std::vector<std::uint8_t>& pcm) {
  pcm.clear();
  const DecodeStatus status = ReceiveParts(fd, request.format, request.limits, *request.cancel, pcm);
  if (status != DecodeStatus::kOk) pcm.clear();
  return status;
}
