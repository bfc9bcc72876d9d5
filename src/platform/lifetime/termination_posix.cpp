// Catching the termination signals on POSIX systems. The handler only
// stores the signal's number and when it came; everything else happens in
// the frame loop. A later request that must end the program at once (see
// EndsAtOnce) gets the signal's own default action, from the handler.
#include "platform/lifetime/termination.h"

#include <SDL_hints.h>
#include <signal.h>
#include <time.h>

#include <array>
#include <cerrno>
#include <cstdint>

namespace {

constexpr std::array<int, 3> kWatchedSignals = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t requested_signal = 0;
// When the first request came, on the monotonic clock, in milliseconds.
volatile std::int64_t first_request_ms = 0;

// Each watched signal's handling before the watch began, to put back after.
std::array<struct sigaction, kWatchedSignals.size()>& Previous() {
  static std::array<struct sigaction, kWatchedSignals.size()> previous{};
  return previous;
}

// clock_gettime is safe to call from a signal handler.
std::int64_t NowMilliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1'000'000;
}

extern "C" void NoteTermination(int signal) {
  const int saved_errno = errno;
  const std::int64_t now = NowMilliseconds();
  if (requested_signal == 0) {
    first_request_ms = now;
    requested_signal = signal;
  } else if (EndsAtOnce(requested_signal, signal, now - first_request_ms)) {
    // Blocked while this handler runs, the signal raised here is delivered
    // as it returns, with its default action: the program ends.
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    ::sigaction(signal, &plain, nullptr);
    ::raise(signal);
  }
  errno = saved_errno;
}

}  // namespace

TerminationWatch::TerminationWatch() {
  // SDL would otherwise turn SIGINT and SIGTERM into quit events, which a
  // headless run never reads.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  requested_signal = 0;
  struct sigaction action {};
  action.sa_handler = NoteTermination;
  sigemptyset(&action.sa_mask);
  // Each watched signal is held back while the handler runs for another,
  // so the handler never interrupts itself.
  for (const int watched : kWatchedSignals) sigaddset(&action.sa_mask, watched);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kWatchedSignals.size(); ++i) sigaction(kWatchedSignals[i], &action, &Previous()[i]);
}

TerminationWatch::~TerminationWatch() {
  for (std::size_t i = 0; i < kWatchedSignals.size(); ++i) sigaction(kWatchedSignals[i], &Previous()[i], nullptr);
}

int TerminationSignal() { return requested_signal; }

const char* TerminationSignalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "a signal";
  }
}
