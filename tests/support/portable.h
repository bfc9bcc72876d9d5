// What the tests need from the system, the same on Linux and Windows:
// environment variables, unique scratch folders, and child processes that
// can be waited for, asked to close and killed.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The test process's own environment, as SDL and child processes see it.
void SetEnv(const std::string& name, const std::string& value);
void UnsetEnv(const std::string& name);
std::optional<std::string> GetEnv(const std::string& name);

int CurrentProcessId();

// Shift_JIS bytes as UTF-8 through the system's own converter; a text in
// angle brackets when that cannot be done.
std::string DecodeShiftJis(const std::string& sjis);

// A new, empty folder under the temporary folder whose name starts with
// `prefix`; throws if none can be made.
std::filesystem::path MakeUniqueTempFolder(const std::string& prefix);

// Makes `link` show `target`'s contents: a symbolic link where the system
// allows one, else a copy (Windows without the privilege for links).
void LinkOrCopyFolder(const std::filesystem::path& target, const std::filesystem::path& link);

// Makes `link` a symbolic link to the file `target` (relative to the link's
// folder, or absolute); false where the system cannot make one.
bool LinkFile(const std::filesystem::path& target, const std::filesystem::path& link);

struct ChildOptions {
  std::vector<std::string> arguments;  // after the program's own name
  // Variables for the child. On Linux these are all it gets; on Windows it
  // also inherits ours, since Windows programs need several of them.
  std::vector<std::pair<std::string, std::string>> environment;
  bool inherit_environment = false;      // keep all of ours on Linux too
  std::filesystem::path working_folder;  // empty: ours
  std::filesystem::path stdout_file;     // empty: ours; else appended to
  std::filesystem::path stderr_file;
};

// One child process, killed if still running when this goes away.
class ChildProgram {
 public:
  ChildProgram(const std::filesystem::path& program, const ChildOptions& options);
  ~ChildProgram();
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  bool started() const;
  // The exit code if the process ended within `limit` (128 + the signal
  // for one killed by a signal).
  std::optional<int> WaitFor(std::chrono::milliseconds limit);
  // Asks it to end the way its system asks a program to: SIGTERM on Linux,
  // WM_CLOSE to its windows on Windows.
  void AskToClose();
  void Kill();

 private:
  struct Handle;
  std::unique_ptr<Handle> handle_;
  std::optional<int> exit_code_;
};

// Runs a program to its end; its exit code, or -1 if it could not start.
int RunToEnd(const std::filesystem::path& program, const ChildOptions& options);
