// Catching the termination signals on POSIX systems. The handler only
// stores the signal's number and when it came, and writes a byte to the
// waker's pipe; everything else happens in the frame loop. A later request that must end the program at once (see
// EndsAtOnce) gets the signal's own default action, from the handler.
#include "platform/lifetime/termination.h"

#include <SDL_hints.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <thread>

namespace {

constexpr std::array<int, 3> kWatchedSignals = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t requested_signal = 0;
// When the first request came, on the monotonic clock, in milliseconds.
volatile std::int64_t first_request_ms = 0;
// The write end of the waker's pipe, -1 when there is no waker.
volatile sig_atomic_t wake_pipe = -1;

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
    if (wake_pipe >= 0) {
      const char request = 'r';
      // Full means a wake-up is already on its way.
      [[maybe_unused]] const auto written = ::write(wake_pipe, &request, 1);
    }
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

// A thread asleep on the pipe's read end calls `wake` for each byte, until
// told to stop (with a byte too: a child forked meanwhile may hold the write
// end open). It takes no signals itself, so they go to the threads that can
// be interrupted by them. The pipe is there from the start, so no request
// is lost; the thread starts with Start(), and then reads what came before.
struct TerminationWatch::Waker {
  int read_end = -1;
  int write_end = -1;
  std::atomic<bool> stopping{false};
  std::function<void()> wake;
  std::thread thread;

  explicit Waker(std::function<void()> wake_with) : wake(std::move(wake_with)) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    read_end = ends[0];
    write_end = ends[1];
    ::fcntl(write_end, F_SETFL, O_NONBLOCK);
  }

  void Start() {
    if (read_end < 0 || thread.joinable()) return;
    sigset_t all;
    sigfillset(&all);
    sigset_t before;
    ::pthread_sigmask(SIG_SETMASK, &all, &before);  // the new thread starts with this mask
    thread = std::thread([this] {
      char byte = 0;
      for (;;) {
        const auto got = ::read(read_end, &byte, 1);
        if (got == 1) {
          if (stopping) break;
          wake();
        } else if (got == 0 || errno != EINTR) {
          break;
        }
      }
    });
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }

  ~Waker() {
    stopping = true;
    const char stop = 's';
    if (!thread.joinable()) {
      if (read_end >= 0) ::close(read_end);
    } else if (::write(write_end, &stop, 1) == 1) {
      thread.join();
      ::close(read_end);
    } else {
      thread.detach();  // cannot be told to stop: it ends with the program
    }
    if (write_end >= 0) ::close(write_end);
  }
  Waker(const Waker&) = delete;
  Waker& operator=(const Waker&) = delete;
};

TerminationWatch::TerminationWatch(std::function<void()> wake) {
  if (wake) {
    waker_ = std::make_unique<Waker>(std::move(wake));
    wake_pipe = waker_->write_end;
  }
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

void TerminationWatch::BeforeSleeping() {
  if (waker_) waker_->Start();
}

TerminationWatch::~TerminationWatch() {
  for (std::size_t i = 0; i < kWatchedSignals.size(); ++i) sigaction(kWatchedSignals[i], &Previous()[i], nullptr);
  wake_pipe = -1;
  waker_.reset();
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
