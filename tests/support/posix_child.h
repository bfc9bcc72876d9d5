// A program run as a POSIX child process for the process tests: its own
// environment and working folder, its stderr in a file, POSIX signals sent
// to it, and a bounded wait for its end. A child still running at the end
// of a test is killed. (The portable ChildProgram of portable.h only asks
// a child to close or kills it; the tests that send signals use this.)
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/child_exit.h"

class PosixChild {
 public:
  // Starts `arguments[0]` with `arguments` and exactly `environment`, with
  // stdout and stderr appended to the files named (in the current folder);
  // an empty name, or `stdin_closed`, starts it with that stream closed.
  PosixChild(std::vector<std::string> arguments, std::vector<std::string> environment,
             const std::string& stderr_file = "stderr.txt", const std::string& stdout_file = "/dev/null",
             bool stdin_closed = false) {
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdin_closed) posix_spawn_file_actions_addclose(&actions, 0);
    for (const auto& [fd, file] : {std::pair{1, &stdout_file}, std::pair{2, &stderr_file}}) {
      if (file->empty()) {
        posix_spawn_file_actions_addclose(&actions, fd);
      } else {
        posix_spawn_file_actions_addopen(&actions, fd, file->c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      }
    }
    // Signals as a fresh login would have them, however the tests were
    // started (a background job ignores SIGINT, and children inherit that).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    if (posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~PosixChild() {
    if (pid_ > 0 && !exit_code_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  PosixChild(const PosixChild&) = delete;
  PosixChild& operator=(const PosixChild&) = delete;

  // The exit code (128 + the signal's number if a signal ended it) if the
  // process ended within `limit`.
  std::optional<int> WaitFor(std::chrono::milliseconds limit) {
    if (!exit_code_) exit_code_ = WaitForChildExit(pid_, limit);
    return exit_code_;
  }

  void Signal(int signal) const {
    if (pid_ > 0 && !exit_code_) kill(pid_, signal);
  }

  // Sends `first`, then `second` the moment the first has been taken (it
  // is no longer pending): microseconds apart, as `timeout` does when it
  // signals the program and then the program's process group.
  void SignalTwice(int first, int second) const {
    Signal(first);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Pending(first) && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    Signal(second);
  }
  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Whether `signal` was sent to the process and not yet delivered (Linux).
  bool Pending(int signal) const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("ShdPnd:", 0) != 0) continue;
      const unsigned long long pending = std::stoull(line.substr(7), nullptr, 16);
      return (pending >> (signal - 1) & 1u) != 0;
    }
    return false;
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> exit_code_;
};
