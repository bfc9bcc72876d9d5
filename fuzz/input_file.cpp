// A temporary file per fuzzer process, in memory-backed /dev/shm when the
// machine has it so millions of rewrites never touch a disk.
#include "input_file.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

std::filesystem::path TempFolder() {
  std::error_code error;
  if (std::filesystem::is_directory("/dev/shm", error)) return "/dev/shm";
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  return error ? std::filesystem::path(".") : folder;
}

}  // namespace

InputFile::InputFile(const std::string& extension)
    : path_(TempFolder() / ("pellatine-fuzz-" + std::to_string(getpid()) + extension)) {}

InputFile::~InputFile() {
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

const std::filesystem::path& InputFile::Write(const std::uint8_t* data, std::size_t size) {
  std::ofstream out(path_, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  if (!out) {
    std::fprintf(stderr, "cannot write the fuzzer's input file %s\n", path_.c_str());
    std::abort();
  }
  return path_;
}
