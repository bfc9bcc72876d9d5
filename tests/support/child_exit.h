// Waiting a bounded time for a child process to end, for the tests that
// start the game or the replay tool as a process of their own (POSIX).
#pragma once

#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <optional>
#include <thread>

// The exit code (128 + the signal's number if a signal ended it) if the
// child `pid` ended within `limit`; nothing if it is still running.
inline std::optional<int> WaitForChildExit(pid_t pid, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (std::chrono::steady_clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}
