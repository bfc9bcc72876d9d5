// Decoding Windows BMP files into images, drawing them straight from their
// files, and the table of loaded images the game refers to by handle.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "platform/drawing/back_screen.h"
#include "platform/drawing/decoded_file.h"
#include "platform/files/asset_file.h"

// Whole file bytes to pixels. The headers are checked first (sizes capped,
// see bmp_header.h); uncompressed 24-bit files are unpacked here, every
// other format goes through SDL's loader. A 32-bit file's fourth byte is its
// alpha. kCorrupt or kTooLarge when the file cannot be used; `image` then
// holds nothing of value. Never throws.
AssetProblem DecodeBmp(std::span<const std::uint8_t> file, Image& image);

// Whole file bytes drawn onto the back screen at (x, y), as drawing the
// decoded image would: uncompressed 24-bit files go straight from the bytes
// to the screen in one pass; others are decoded into `scratch` first.
// Nothing is drawn when the file cannot be used. Never throws.
AssetProblem DrawBmp(std::span<const std::uint8_t> file, BackScreenBuffer& screen, int x, int y, bool transparent,
                     Image& scratch);

// Reading BMP files from disk. Its memory is kept between calls, so a file
// read on every tick reuses it instead of allocating afresh. Between calls
// it keeps only the picture last drawn from a file, with that file's
// identity, to draw again while the file is unchanged (see decoded_file.h).
class BmpFileReader {
 public:
  // Reads and decodes the file (a regular file of at most
  // kMaxImageFileBytes).
  AssetProblem Load(const std::filesystem::path& path, Image& image);
  // Opens the file and draws it, as DrawBmp draws its bytes; the file is
  // read and decoded again whenever it may have changed.
  AssetProblem Draw(const std::filesystem::path& path, BackScreenBuffer& screen, int x, int y, bool transparent);

 private:
  AssetProblem Read(const std::filesystem::path& path);

  std::vector<std::uint8_t> bytes_;
  DecodedFile drawn_;
};

// Loaded images, addressed by small integer handles.
class ImageTable {
 public:
  int Add(Image image);
  const Image* Find(int handle) const;
  void Clear() { images_.clear(); }

 private:
  std::vector<Image> images_;
};
