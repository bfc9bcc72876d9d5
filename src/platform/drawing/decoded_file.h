// The picture last decoded from an image file drawn straight from its file,
// kept while the file's identity shows it unchanged: the file is still
// opened on every draw, and read and decoded again whenever it may have
// changed (see file_identity.h), so what is drawn is always what a fresh
// decode of the file gives.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/drawing/back_screen.h"
#include "platform/files/asset_file.h"
#include "platform/files/file_identity.h"

class DecodedFile {
 public:
  // `clock` reads the file clock (a test's may run ahead of it).
  explicit DecodedFile(std::int64_t (*clock)() = FileClockNow) : clock_(clock) {}

  // The picture of the BMP file at `path` (a regular file of at most
  // kMaxImageFileBytes), read into `bytes` when it is read at all. Only the
  // last successful decode of one path is kept; a file that cannot be used
  // keeps nothing, and is opened, read and refused again on the next call.
  // Throws only what allocation throws.
  AssetProblem Take(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes, const Image*& picture);
  // The kept picture's version (see NewPictureVersion): a new one with
  // every decode.
  std::uint64_t version() const { return version_; }

 private:
  std::int64_t (*clock_)();
  bool kept_ = false;
  std::filesystem::path path_;
  FileIdentity identity_;
  Image picture_;
  std::uint64_t version_ = 0;
};
