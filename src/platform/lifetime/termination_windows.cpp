// Termination requests on Windows: Ctrl+C, Ctrl+Break and the closing of
// the console window, caught with a console control handler. The handler
// runs on a thread of its own and only stores which it was; the frame loop
// ends at its next tick. A second request ends the program at once.
#include "platform/lifetime/termination.h"

#include <SDL_hints.h>
#include <signal.h>
#include <windows.h>

#include <atomic>

namespace {

std::atomic<int> requested_signal{0};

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
  int expected = 0;
  // FALSE passes a second request on to the default handler, which ends
  // the process.
  if (!requested_signal.compare_exchange_strong(expected, SignalFor(control))) return FALSE;
  if (control == CTRL_CLOSE_EVENT) {
    // Windows ends the process once this returns; give the frame loop a
    // moment to finish the way closing the window does.
    Sleep(1000);
  }
  return TRUE;
}

}  // namespace

TerminationWatch::TerminationWatch() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  requested_signal = 0;
  SetConsoleCtrlHandler(NoteTermination, TRUE);
}

TerminationWatch::~TerminationWatch() { SetConsoleCtrlHandler(NoteTermination, FALSE); }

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
