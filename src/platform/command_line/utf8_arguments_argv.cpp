// The arguments as the system passed them: already UTF-8 (or the bytes of
// the file names themselves) on POSIX systems and in the browser.
#include "platform/command_line/utf8_arguments.h"

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  if (argc < 1 || argv == nullptr) return {};
  return std::vector<std::string>(argv + 1, argv + argc);
}
