// Printing and ending, seen from outside: --help and --version of both
// programs, into a full disk or a closed standard output, end with 1 rather
// than claim they printed (POSIX: /dev/full, and a descriptor closed at
// the start).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/child_exit.h"

namespace {

// Runs `program option` with standard output on `output`, or closed when
// it is empty; its exit code.
std::optional<int> RunWithOutput(const std::string& program, const std::string& option, const std::string& output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output.empty()) {
    posix_spawn_file_actions_addclose(&actions, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string name = program, argument = option;
  char* argv[] = {name.data(), argument.data(), nullptr};
  char* envp[] = {nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return std::nullopt;
  return WaitForChildExit(pid, std::chrono::seconds(20));
}

TEST(ProgramOutput, HelpAndVersionIntoAFullOrClosedOutputEndWithOne) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
  for (const std::string program : {PELLATINE_REPLAY_EXE, PELLATINE_GAME_PATH}) {
    for (const std::string option : {"--help", "--version"}) {
      EXPECT_EQ(RunWithOutput(program, option, "/dev/null"), 0) << program << " " << option;
      EXPECT_EQ(RunWithOutput(program, option, "/dev/full"), 1) << program << " " << option << " into a full disk";
      EXPECT_EQ(RunWithOutput(program, option, ""), 1) << program << " " << option << " into a closed output";
    }
  }
}

}  // namespace
