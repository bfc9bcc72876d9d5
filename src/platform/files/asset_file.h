// Reading one asset file whole, the careful way: only a regular file is
// read, nothing can block the game (a FIFO or a device in place of an
// asset), and nothing larger than the caller's cap is ever read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

// Why an asset could not be used, in the words the log gives.
enum class AssetProblem {
  kNone,
  kMissing,         // no such file (or a folder on its way is missing)
  kNotRegularFile,  // a folder, FIFO, device, socket or a symlink loop
  kUnreadable,      // permissions, I/O errors
  kTooLarge,        // over the caller's cap (file size or declared size)
  kCorrupt,         // read, but not a file of the expected format
};

// "missing", "not a regular file", ... for log lines.
const char* DescribeAssetProblem(AssetProblem problem);

// Reads the whole file into `bytes`, reusing its memory, with one read where
// the system allows. Opening never blocks and a file of more than
// `max_bytes` is refused before anything is read.
AssetProblem ReadAssetFile(const std::filesystem::path& path, std::size_t max_bytes, std::vector<std::uint8_t>& bytes);
