// The tests' system helpers that read the same on every system.
#include "support/portable.h"

#include <cstdlib>

std::optional<std::string> GetEnv(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? std::optional<std::string>(value) : std::nullopt;
}

int RunToEnd(const std::filesystem::path& program, const ChildOptions& options) {
  ChildProgram child(program, options);
  if (!child.started()) return -1;
  return child.WaitFor(std::chrono::hours(1)).value_or(-1);
}
