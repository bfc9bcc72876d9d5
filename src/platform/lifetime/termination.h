// Requests from outside to end the program: Ctrl+C, SIGTERM (a logout, a
// shutdown, `kill`) and SIGHUP (its terminal closed). Each only notes the
// request; the frame loop then ends at its next tick exactly as when the
// window is closed, so the log gets its last line and the lock is let go.
#pragma once

// While one of these lives, those signals are caught (and SDL is told to
// leave them alone); before and after, they do what they did before. A
// second signal of the same kind ends the program at once, in case the
// first one's orderly end is stuck.
class TerminationWatch {
 public:
  TerminationWatch();
  ~TerminationWatch();
  TerminationWatch(const TerminationWatch&) = delete;
  TerminationWatch& operator=(const TerminationWatch&) = delete;
};

// The signal number that asked the program to end, 0 if none has.
int TerminationSignal();

// Its name ("SIGTERM"), for messages.
const char* TerminationSignalName(int signal);
