// The tests' system helpers on Windows: _putenv_s, CreateProcess and
// WaitForSingleObject, code page 932 for Shift_JIS, and WM_CLOSE to a
// child's windows the way the task manager asks a program to end.
#include "support/portable.h"

#include <windows.h>

#include <cstdlib>
#include <map>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// One argument quoted the way the C runtime's command-line parser reads it
// back: backslashes doubled only before a quote.
std::wstring QuoteArgument(const std::wstring& argument) {
  // Backslashes alone need no quoting, so a plain path passes unchanged. An empty argument must go
  // on to become "", or it would vanish from the command line.
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Holds back a run of backslashes until the next character shows what they mean. Before a
    // quote they are doubled and one more escapes the quote: \" in the argument becomes \\\" here.
    // Before anything else they stay as they are.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

// The tests' texts are UTF-8, whatever the ANSI code page is.
std::wstring Wide(const std::string& text) {
  // MultiByteToWideChar treats a length of 0 as an error, so empty text is answered here. The
  // first call below only measures, the second converts. With an explicit length no terminator is
  // counted.
  if (text.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

// The environment block for CreateProcess: ours (names compare without case
// on Windows) with the options' variables put over it.
std::wstring EnvironmentBlock(const ChildOptions& options) {
  struct NoCase {
    bool operator()(const std::wstring& a, const std::wstring& b) const { return _wcsicmp(a.c_str(), b.c_str()) < 0; }
  };
  std::map<std::wstring, std::wstring, NoCase> variables;
  if (wchar_t* block = GetEnvironmentStringsW()) {
    // The block is a row of null-terminated strings ended by an empty one.
    for (const wchar_t* entry = block; *entry; entry += wcslen(entry) + 1) {
      const std::wstring text(entry);
      const std::size_t equals = text.find(L'=', 1);  // "=C:=C:\..." entries start with '='
      if (equals != std::wstring::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    FreeEnvironmentStringsW(block);
  }
  // An existing name in another case is replaced rather than added twice: PATH from the options
  // sets the value of an inherited Path, which keeps its own spelling.
  for (const auto& [name, value] : options.environment) variables[Wide(name)] = Wide(value);
  std::wstring result;
  // The map's order gives the block sorted by name without regard to case, as Windows expects.
  // Each entry ends in a null, and one more null ends the block.
  for (const auto& [name, value] : variables) result += name + L"=" + value + L'\0';
  return result + L'\0';
}

HANDLE OpenForAppending(const fs::path& path) {
  // The handle must be inheritable, or the child could not write through it. Append access puts
  // each write at the file's end, and the sharing flags let a test read the log, or a second
  // handle write to it, while the child runs.
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE file = CreateFileW(path.wstring().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  return file;
}

BOOL CALLBACK CloseWindowOfProcess(HWND window, LPARAM process_id) {
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  // Posting does not wait for the window to answer, so a hung child cannot block the test.
  if (owner == static_cast<DWORD>(process_id)) PostMessageW(window, WM_CLOSE, 0, 0);
  // TRUE keeps the enumeration going, since a process may own several top-level windows.
  return TRUE;
}

}  // namespace

// An empty `value` removes the variable here, while setenv on POSIX keeps it with an empty text.
void SetEnv(const std::string& name, const std::string& value) { _putenv_s(name.c_str(), value.c_str()); }
void UnsetEnv(const std::string& name) { _putenv_s(name.c_str(), ""); }  // an empty value removes it

int CurrentProcessId() { return static_cast<int>(GetCurrentProcessId()); }

fs::path MakeUniqueTempFolder(const std::string& prefix) {
  std::random_device entropy;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path folder = fs::temp_directory_path() /
                            (prefix + std::to_string(CurrentProcessId()) + "-" + std::to_string(entropy() % 1000000));
    // Only an existing folder leads to another attempt; other failures throw from
    // create_directory.
    if (fs::create_directory(folder)) return folder;  // false: it was there already
  }
  throw std::runtime_error("cannot make a new folder in " + fs::temp_directory_path().string());
}

void LinkOrCopyFolder(const fs::path& target, const fs::path& link) {
  std::error_code error;
  fs::create_directory_symlink(target, link, error);
  // A copy is a snapshot: later changes in `target` do not show in it, nor do changes to it reach
  // `target`.
  if (error) fs::copy(target, link, fs::copy_options::recursive);
}

bool LinkFile(const fs::path& target, const fs::path& link) {
  // Without the privilege for links, where the system allows that.
  constexpr DWORD kUnprivileged = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
  return CreateSymbolicLinkW(link.c_str(), target.c_str(), kUnprivileged) != 0;
}

struct ChildProgram::Handle {
  // Zeroed until a process starts, so a null hProcess means not started. Both handles in it belong
  // to the ChildProgram, and holding hProcess open keeps Windows from giving the process id to
  // another process.
  PROCESS_INFORMATION process{};
};

ChildProgram::ChildProgram(const fs::path& program, const ChildOptions& options) : handle_(std::make_unique<Handle>()) {
  std::wstring command_line = QuoteArgument(program.wstring());
  for (const std::string& argument : options.arguments) command_line += L" " + QuoteArgument(Wide(argument));
  std::wstring environment = EnvironmentBlock(options);

  const fs::path folder = options.working_folder.empty() ? fs::current_path() : options.working_folder;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  // With this flag the child takes all three standard handles from `startup`, so those that are
  // not redirected must be filled with ours.
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput =
      options.stdout_file.empty() ? GetStdHandle(STD_OUTPUT_HANDLE) : OpenForAppending(folder / options.stdout_file);
  startup.hStdError =
      options.stderr_file.empty() ? GetStdHandle(STD_ERROR_HANDLE) : OpenForAppending(folder / options.stderr_file);

  const std::wstring folder_text = folder.wstring();
  // CreateProcessW may write into the command line, so it gets a mutable buffer. Handle
  // inheritance must be TRUE for the output files to reach the child, and the Unicode flag tells
  // it that the environment block is wide text.
  if (!CreateProcessW(program.wstring().c_str(), command_line.data(), nullptr, nullptr, TRUE,
                      CREATE_UNICODE_ENVIRONMENT, environment.data(), folder_text.c_str(), &startup,
                      &handle_->process)) {
    handle_->process = {};
  }
  // The child has its own inherited copies by now. Only handles opened here are closed; our own
  // standard handles must stay open.
  if (!options.stdout_file.empty()) CloseHandle(startup.hStdOutput);
  if (!options.stderr_file.empty()) CloseHandle(startup.hStdError);
}

ChildProgram::~ChildProgram() {
  if (!started()) return;
  if (!exit_code_) {
    Kill();
    // TerminateProcess returns before the process is really gone. Waiting here means its files are
    // released before a test removes its scratch folder.
    WaitForSingleObject(handle_->process.hProcess, INFINITE);
  }
  CloseHandle(handle_->process.hThread);
  CloseHandle(handle_->process.hProcess);
}

bool ChildProgram::started() const { return handle_->process.hProcess != nullptr; }

std::optional<int> ChildProgram::WaitFor(std::chrono::milliseconds limit) {
  // For a child that never started exit_code_ is still empty, so this returns nothing without
  // waiting.
  if (!started() || exit_code_) return exit_code_;
  if (WaitForSingleObject(handle_->process.hProcess, static_cast<DWORD>(limit.count())) == WAIT_OBJECT_0) {
    DWORD code = 0;
    GetExitCodeProcess(handle_->process.hProcess, &code);
    // Windows codes are unsigned, so a crash code such as 0xC0000005 comes out as -1073741819.
    exit_code_ = static_cast<int>(code);
  }
  return exit_code_;
}

void ChildProgram::AskToClose() {
  if (started() && !exit_code_) {
    // Reaches top-level windows only. A child without one gets no message and keeps running, so
    // callers still need a bounded WaitFor.
    EnumWindows(CloseWindowOfProcess, static_cast<LPARAM>(handle_->process.dwProcessId));
  }
}

void ChildProgram::Kill() {
  // 137 is 128 + 9, the code WaitFor reports on POSIX for a child ended by SIGKILL, so tests can
  // expect the same number on both systems.
  if (started() && !exit_code_) TerminateProcess(handle_->process.hProcess, 137);
}

// Code page 932 is Windows' Shift_JIS.
std::string DecodeShiftJis(const std::string& sjis) {
  // A length of 0 would make the conversion return 0, which is read below as invalid input.
  if (sjis.empty()) return {};
  const int length = static_cast<int>(sjis.size());
  // There is no direct conversion, so the text goes through UTF-16, each step measuring first and
  // then converting. The flag makes invalid bytes fail instead of being replaced, and a size of 0
  // reports that.
  const int wide_size = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, sjis.data(), length, nullptr, 0);
  if (wide_size == 0) return "<not Shift_JIS>";
  std::wstring wide(static_cast<std::size_t>(wide_size), L'\0');
  MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, sjis.data(), length, wide.data(), wide_size);
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, utf8.data(), size, nullptr, nullptr);
  return utf8;
}
