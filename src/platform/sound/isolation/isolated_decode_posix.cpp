// POSIX: each decode runs in a forked child that hands the samples back
// through a pipe (decode_child_posix.h). The game may have other threads
// (SDL's audio thread, the sound loader) when it forks; the child touches
// nothing they might have held locked.
//
// The parent reads with a wall-clock deadline and kills the child when it
// passes. Every child is reaped before DecodeIsolated returns.
#include "platform/sound/isolation/isolated_decode.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "platform/sound/isolation/decode_child_posix.h"

namespace {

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

DecodeStatus DecodeInAChild(const DecodeRequest& request, std::vector<std::uint8_t>& pcm) {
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
      DecodeInChild(ends[1], request);
    }
    ::close(ends[1]);
  }
  if (child < 0) {
    ::close(ends[0]);
    return DecodeStatus::kNoDecoder;
  }

  DecodeStatus status = ReceiveDecoded(ends[0], request, pcm);
  if (status != DecodeStatus::kOk) ::kill(child, SIGKILL);
  ::close(ends[0]);
  const bool ended_normally = Reap(child);
  if (status == DecodeStatus::kOk && !ended_normally) status = DecodeStatus::kCrashed;
  if (status != DecodeStatus::kOk) pcm.clear();
  return status;
}

}  // namespace

DecodeStatus DecodeIsolated(const DecodeRequest& request, std::vector<std::uint8_t>& pcm) {
  DecodeStatus status = DecodeInAChild(request, pcm);
#ifdef PELLATINE_ADDRESS_SANITIZER
  // GCC 12's AddressSanitizer does not lock its allocator around fork(), so
  // a child forked while another thread allocates can hang in malloc (the C
  // library's own malloc is safe). In that build a decode out of time gets
  // one more try.
  if (status == DecodeStatus::kTimedOut && !request.Cancelled()) status = DecodeInAChild(request, pcm);
#endif
  return status;
}
