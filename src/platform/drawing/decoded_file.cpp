// Keeping the last decoded picture of an image file while the file is
// unchanged.
#include "platform/drawing/decoded_file.h"

#include "platform/drawing/bmp_header.h"
#include "platform/drawing/image.h"

AssetProblem DecodedFile::Take(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes,
                               const Image*& picture) {
  picture = nullptr;
  const bool same_path = kept_ && path == path_;
  FileIdentity identity;
  bool read = false;
  AssetProblem problem = ReadAssetFileIfChanged(path, kMaxImageFileBytes, same_path ? &identity_ : nullptr, clock_(),
                                                bytes, identity, read);
  if (problem == AssetProblem::kNone && !read) {
    picture = &picture_;
    return problem;
  }
  kept_ = false;
  version_ = NewPictureVersion();  // the picture's pixels may change from here on
  if (problem == AssetProblem::kNone) problem = DecodeBmp(bytes, picture_);
  if (problem != AssetProblem::kNone) return problem;
  path_ = path;
  identity_ = identity;
  kept_ = true;
  picture = &picture_;
  return problem;
}
