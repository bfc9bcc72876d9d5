// Termination requests on Windows: Ctrl+C, Ctrl+Break and the closing of
// the console window, caught with a console control handler. The handler
// runs on a thread of its own and only stores which it was; the frame loop
// ends at its next tick. A repeat of the same request within the grace
// period changes nothing; any other ends the program at once.
#include "platform/lifetime/termination.h"

#include <SDL_hints.h>
#include <signal.h>
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace {

std::atomic<int> requested_signal{0};
std::atomic<ULONGLONG> first_request_ms{0};
// The watch's `wake`, called from the handler: it runs on a thread of its own.
std::atomic<std::function<void()>*> wake_on_request{nullptr};

// The C runtime's numbers for the same requests, so messages read alike on
// every system.
int SignalFor(DWORD control) {
  switch (control) {
    case CTRL_C_EVENT:
      return SIGINT;
    case CTRL_BREAK_EVENT:
      return SIGBREAK;
    default:
      return SIGTERM;  // the console closed, the user logs off, the system shuts down
  }
}

BOOL WINAPI NoteTermination(DWORD control) {
  const int signal = SignalFor(control);
  const ULONGLONG now = GetTickCount64();
  int first = 0;
  if (!requested_signal.compare_exchange_strong(first, signal)) {
    // FALSE passes the request on to the default handler, which ends the
    // process. (A first request whose time is not stored yet came just now.)
    const ULONGLONG first_ms = first_request_ms.load();
    const auto since_first = first_ms == 0 ? std::int64_t{0} : static_cast<std::int64_t>(now - first_ms);
    return EndsAtOnce(first, signal, since_first) ? FALSE : TRUE;
  }
  first_request_ms = now;
  if (std::function<void()>* wake = wake_on_request.load(); wake != nullptr && *wake) (*wake)();
  if (control == CTRL_CLOSE_EVENT) {
    // Windows ends the process once this returns; give the frame loop a
    // moment to finish the way closing the window does.
    Sleep(1000);
  }
  return TRUE;
}

}  // namespace

struct TerminationWatch::Waker {
  std::function<void()> wake;
};

TerminationWatch::TerminationWatch(std::function<void()> wake)
    : waker_(std::make_unique<Waker>(Waker{std::move(wake)})) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  requested_signal = 0;
  first_request_ms = 0;
  wake_on_request = &waker_->wake;
  SetConsoleCtrlHandler(NoteTermination, TRUE);
}

TerminationWatch::~TerminationWatch() {
  SetConsoleCtrlHandler(NoteTermination, FALSE);
  wake_on_request = nullptr;
}

// The console's own thread calls `wake`: there is nothing to start.
void TerminationWatch::BeforeSleeping() {}

int TerminationSignal() { return requested_signal; }

const char* TerminationSignalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "Ctrl+C";
    case SIGBREAK:
      return "Ctrl+Break";
    case SIGTERM:
      return "the console closing";
    default:
      return "a signal";
  }
}
