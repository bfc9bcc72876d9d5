// Digests asset files read the careful way the loaders read them.
#include "platform/recording/asset_digest.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

#include "platform/files/asset_file.h"
#include "platform/recording/game_assets.h"

// Fingerprints one asset file by size and CRC-32, and compares a recorded fingerprint with a fresh
// one. DigestAsset starts from a result marked not found and sets the mark only once the whole
// file has been read and summed, so an unknown name or a refused read returns with size and CRC
// still 0. AssetDifference runs the recorded name through it again, so a name outside the game's
// own files is not opened.
RecordedAsset DigestAsset(const std::string& game_path, const std::filesystem::path& host_path) {
  RecordedAsset asset;
  asset.path = game_path;
  const std::optional<std::size_t> max_bytes = GameAssetMaxBytes(game_path);
  if (!max_bytes) return asset;
  std::vector<std::uint8_t> bytes;
  if (ReadAssetFile(host_path, *max_bytes, bytes) != AssetProblem::kNone) return asset;
  uLong crc = crc32(0L, Z_NULL, 0);
  constexpr std::size_t kPiece = std::size_t{1} << 30;  // zlib takes an unsigned int at a time
  for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
    const std::size_t piece = std::min(kPiece, bytes.size() - at);
    crc = crc32(crc, bytes.data() + at, static_cast<uInt>(piece));
  }
  asset.found = true;
  asset.size = bytes.size();
  asset.crc32 = static_cast<std::uint32_t>(crc);
  return asset;
}

std::string AssetDifference(const RecordedAsset& recorded, const std::filesystem::path& host_path) {
  const RecordedAsset here = DigestAsset(recorded.path, host_path);
  const auto describe = [](const RecordedAsset& asset) {
    return asset.found ? std::to_string(asset.size) + " bytes, CRC-32 " + Hex32(asset.crc32)
                       : std::string("missing or refused");
  };
  // Missing on both sides counts as equal; size and CRC are compared only when both were found.
  if (here.found == recorded.found && (!here.found || (here.size == recorded.size && here.crc32 == recorded.crc32)))
    return {};
  std::string sentence = "asset '";
  sentence += ShownText(recorded.path);
  sentence += "' differs from the recording's: recorded ";
  sentence += describe(recorded);
  sentence += ", here ";
  sentence += describe(here);
  return sentence;
}
