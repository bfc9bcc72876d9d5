// Checking what an input argument names before reading it.
#include "platform/recording/input_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/command_line/utf8_arguments.h"

// Turns a command-line argument into an open binary stream, or a reason in words. A status error
// other than a missing file falls through to the open, whose own failure then supplies the reason.
bool OpenInputFile(const std::string& argument, std::ifstream& file, std::string& why) {
  const std::filesystem::path path = PathFromUtf8(argument);
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) {
    why = "no such file";
    return false;
  }
  if (status.type() == std::filesystem::file_type::directory) {
    why = "it is a folder";
    return false;
  }
  // Cleared so that a code left by an earlier call is not reported as this open's reason.
  errno = 0;
  file.open(path, std::ios::binary);
  if (!file.is_open()) {
    why = errno != 0 ? std::strerror(errno) : "it cannot be opened";
    return false;
  }
  return true;
}
