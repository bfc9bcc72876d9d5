// Decoding Windows BMP files into images, and the table of loaded images
// the game refers to by handle.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/back_screen.h"

// Decodes a BMP file (through SDL). Nothing on a missing or bad file; the
// caller logs it.
std::optional<Image> DecodeBmpFile(const std::filesystem::path& path);

// Memory a caller that decodes a file on every frame can keep between
// calls, so each decode reuses it instead of allocating afresh.
struct BmpReader {
  std::vector<std::uint8_t> bytes;
};

// The same into `image`, reusing its pixel memory when the size matches.
// False on a missing or bad file.
bool DecodeBmpFile(const std::filesystem::path& path, BmpReader& reader, Image& image);

// Loaded images, addressed by small integer handles.
class ImageTable {
 public:
  int Add(Image image);
  const Image* Find(int handle) const;
  void Clear() { images_.clear(); }

 private:
  std::vector<Image> images_;
};
