// The tests' system helpers on Linux and other POSIX systems: setenv,
// mkdtemp, posix_spawn, waitpid and iconv.
#include "support/portable.h"

#include <fcntl.h>
#include <iconv.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <thread>

#include "support/child_exit.h"

// Implements the helpers over POSIX calls, with the child process as the main part. The
// constructor turns the options into argv, envp and a list of file actions, spawns the child and
// keeps only its pid. The other methods check that pid and the stored exit code before they signal
// or wait. Once the exit code is stored the child has been reaped and its pid may belong to
// another process, so nothing may be sent to it any more.
extern char** environ;

namespace fs = std::filesystem;

void SetEnv(const std::string& name, const std::string& value) { ::setenv(name.c_str(), value.c_str(), 1); }
void UnsetEnv(const std::string& name) { ::unsetenv(name.c_str()); }

int CurrentProcessId() { return static_cast<int>(::getpid()); }

fs::path MakeUniqueTempFolder(const std::string& prefix) {
  // mkdtemp needs the six X's at the end and overwrites them in place, so `pattern` holds the real
  // folder name afterwards.
  std::string pattern = (fs::temp_directory_path() / (prefix + "XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder like " + pattern);
  return pattern;
}

void LinkOrCopyFolder(const fs::path& target, const fs::path& link) { fs::create_directory_symlink(target, link); }

bool LinkFile(const fs::path& target, const fs::path& link) {
  std::error_code error;
  fs::create_symlink(target, link, error);
  return !error;
}

struct ChildProgram::Handle {
  pid_t pid = -1;
};

ChildProgram::ChildProgram(const fs::path& program, const ChildOptions& options) : handle_(std::make_unique<Handle>()) {
  std::vector<std::string> argument_texts{program.string()};
  argument_texts.insert(argument_texts.end(), options.arguments.begin(), options.arguments.end());
  // argv and envp point into the strings of the two text vectors, so each vector must be complete
  // before its pointers are taken and must outlive the spawn call.
  std::vector<char*> argv;
  for (auto& text : argument_texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  std::vector<std::string> environment_texts;
  if (options.inherit_environment) {
    for (char** entry = environ; *entry; ++entry) environment_texts.emplace_back(*entry);
  }
  for (const auto& [name, value] : options.environment) environment_texts.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (auto& text : environment_texts) envp.push_back(text.data());
  envp.push_back(nullptr);

  // Output files are named relative to the working folder the child will
  // have, so make them absolute against it first.
  const fs::path folder = options.working_folder.empty() ? fs::current_path() : options.working_folder;
  const std::string out = options.stdout_file.empty() ? "" : (folder / options.stdout_file).string();
  const std::string err = options.stderr_file.empty() ? "" : (folder / options.stderr_file).string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // File actions run in the child in the order they were added. Both opens come before the change
  // of folder, so a relative `folder` is still resolved against our own working folder.
  if (!out.empty()) posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (!err.empty()) posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  // posix_spawn has no working folder of its own before glibc 2.29's
  // addchdir_np, and Debian 12's glibc has it.
  const std::string chdir_to = folder.string();
  posix_spawn_file_actions_addchdir_np(&actions, chdir_to.c_str());
  // Runs the path as given, with no search of PATH. A relative program path is looked up after the
  // change to the child's folder.
  if (posix_spawn(&handle_->pid, argument_texts[0].c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
    handle_->pid = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
}

ChildProgram::~ChildProgram() {
  if (started() && !exit_code_) {
    // SIGKILL cannot be caught, so the blocking waitpid that follows ends soon and leaves no
    // zombie.
    Kill();
    ::waitpid(handle_->pid, nullptr, 0);
  }
}

bool ChildProgram::started() const { return handle_->pid > 0; }

std::optional<int> ChildProgram::WaitFor(std::chrono::milliseconds limit) {
  if (!started()) return std::nullopt;
  // A child can be reaped only once, so the code is kept for later calls. A limit of zero still
  // checks once.
  if (!exit_code_) exit_code_ = WaitForChildExit(handle_->pid, limit);
  return exit_code_;
}

void ChildProgram::AskToClose() {
  if (started() && !exit_code_) ::kill(handle_->pid, SIGTERM);
}

void ChildProgram::Kill() {
  if (started() && !exit_code_) ::kill(handle_->pid, SIGKILL);
}

std::string DecodeShiftJis(const std::string& sjis) {
  const iconv_t converter = iconv_open("UTF-8", "SHIFT_JIS");
  if (converter == reinterpret_cast<iconv_t>(-1)) return "<no Shift_JIS converter>";
  std::string in = sjis;
  // Four bytes of room for each input byte is enough: a one-byte half-width katakana becomes three
  // bytes of UTF-8, which leaves out_left at 1 and trims the text to 3.
  std::string out(in.size() * 4, '\0');
  char* in_next = in.data();
  char* out_next = out.data();
  std::size_t in_left = in.size();
  std::size_t out_left = out.size();
  const std::size_t result = iconv(converter, &in_next, &in_left, &out_next, &out_left);
  iconv_close(converter);
  if (result == static_cast<std::size_t>(-1)) return "<not Shift_JIS>";
  out.resize(out.size() - out_left);
  return out;
}
