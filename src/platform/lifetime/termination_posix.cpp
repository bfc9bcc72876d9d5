// Catching the termination signals on POSIX systems. The handler only
// stores the signal's number; everything else happens in the frame loop.
#include "platform/lifetime/termination.h"

#include <SDL_hints.h>
#include <signal.h>

#include <array>

namespace {

constexpr std::array<int, 3> kWatchedSignals = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t requested_signal = 0;

// Each watched signal's handling before the watch began, to put back after.
std::array<struct sigaction, kWatchedSignals.size()>& Previous() {
  static std::array<struct sigaction, kWatchedSignals.size()> previous{};
  return previous;
}

extern "C" void NoteTermination(int signal) { requested_signal = signal; }

}  // namespace

TerminationWatch::TerminationWatch() {
  // SDL would otherwise turn SIGINT and SIGTERM into quit events, which a
  // headless run never reads.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  requested_signal = 0;
  struct sigaction action {};
  action.sa_handler = NoteTermination;
  sigemptyset(&action.sa_mask);
  // SA_RESETHAND: the second signal finds the default handling again.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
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
