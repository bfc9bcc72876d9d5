// Reading asset files on Windows: the same rules as elsewhere, a regular
// file no larger than the cap, read whole.
#include "platform/files/asset_file.h"

#include <fstream>
#include <system_error>

AssetProblem ReadAssetFile(const std::filesystem::path& path, std::size_t max_bytes, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (!std::filesystem::exists(status)) return AssetProblem::kMissing;
  if (!std::filesystem::is_regular_file(status)) return AssetProblem::kNotRegularFile;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return AssetProblem::kUnreadable;
  if (size > max_bytes) return AssetProblem::kTooLarge;

  std::ifstream file(path, std::ios::binary);
  if (!file) return AssetProblem::kUnreadable;
  bytes.resize(static_cast<std::size_t>(size));
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  return file.bad() ? AssetProblem::kUnreadable : AssetProblem::kNone;
}
