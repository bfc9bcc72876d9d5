// The fuzzers that reach the game through its file loaders hand each input
// over as a real file, as the game meets its assets: one file per fuzzer
// process, rewritten for every input and removed at exit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

class InputFile {
 public:
  // `extension` as the game's own files have it, e.g. ".bmp".
  explicit InputFile(const std::string& extension);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Replaces the file's contents with the input; aborts if it cannot, since
  // fuzzing on would test nothing.
  const std::filesystem::path& Write(const std::uint8_t* data, std::size_t size);

 private:
  std::filesystem::path path_;
};
