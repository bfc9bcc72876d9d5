// Requests from outside to end the program: Ctrl+C, SIGTERM (a logout, a
// shutdown, `kill`) and SIGHUP (its terminal closed). Each only notes the
// request; the frame loop then ends at its next tick exactly as when the
// window is closed, so the log gets its last line and the lock is let go.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

// While one of these lives, those signals are caught (and SDL is told to
// leave them alone); before and after, they do what they did before. A
// repeat of the request already being handled changes nothing (`timeout`
// sends its SIGTERM to the program and then to its process group,
// microseconds apart); a different request, or the same one once the grace
// period has passed, ends the program at once, in case the orderly end the
// first one began is stuck.
//
// `wake`, when given, is called soon after each request, on a thread of the
// watch's own (never inside a signal handler): a program asleep until its
// next event uses it to wake up and see the request.
class TerminationWatch {
 public:
  explicit TerminationWatch(std::function<void()> wake = {});
  ~TerminationWatch();
  // Call before the program first sleeps until its next event. The thread
  // that calls `wake` starts then, not before: with it running from the
  // start, the game took about a millisecond longer to its first frame
  // (likely the C library leaving its single-thread fast paths). Requests
  // that came before are passed on at once.
  void BeforeSleeping();
  TerminationWatch(const TerminationWatch&) = delete;
  TerminationWatch& operator=(const TerminationWatch&) = delete;

 private:
  struct Waker;
  std::unique_ptr<Waker> waker_;
};

// How long a repeat of the first request counts as that same request.
inline constexpr std::int64_t kRepeatGraceMilliseconds = 3000;

// Whether request `later`, arriving `since_first_ms` after request `first`
// (both signal numbers), ends the program at once.
bool EndsAtOnce(int first, int later, std::int64_t since_first_ms);

// The signal number that asked the program to end, 0 if none has.
int TerminationSignal();

// Its name ("SIGTERM"), for messages.
const char* TerminationSignalName(int signal);
