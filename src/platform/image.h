// Decoding Windows BMP files into images, and the table of loaded images
// the game refers to by handle.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/back_screen.h"

// Decodes a BMP file (through SDL). Nothing on a missing or bad file; the
// caller logs it.
std::optional<Image> DecodeBmpFile(const std::filesystem::path& path);

// Loaded images, addressed by small integer handles.
class ImageTable {
 public:
  int Add(Image image);
  const Image* Find(int handle) const;
  void Clear() { images_.clear(); }

 private:
  std::vector<Image> images_;
};
