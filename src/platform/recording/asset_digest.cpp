// Digests asset files in pieces, so a large one needs no large buffer.
#include "platform/recording/asset_digest.h"

#include <zlib.h>

#include <cstdio>
#include <vector>

// Sums up a file as its size and CRC-32, and words the difference between such a sum and the one a
// recording holds. The comparison digests the local file with the same function, so both sides are
// worked out alike.
RecordedAsset DigestAsset(const std::string& game_path, const std::filesystem::path& host_path) {
  RecordedAsset asset;
  asset.path = game_path;
  std::FILE* file = std::fopen(host_path.string().c_str(), "rb");
  if (!file) return asset;
  std::vector<unsigned char> piece(64 * 1024);
  uLong crc = crc32(0L, Z_NULL, 0);
  std::uint64_t size = 0;
  while (true) {
    const std::size_t got = std::fread(piece.data(), 1, piece.size(), file);
    if (got == 0) break;
    crc = crc32(crc, piece.data(), static_cast<uInt>(got));
    size += got;
  }
  // A read error ends the loop with 0 bytes just as the end of the file does; only ferror tells
  // them apart, and it needs the file still open.
  asset.found = !std::ferror(file);
  std::fclose(file);
  asset.size = size;
  asset.crc32 = static_cast<std::uint32_t>(crc);
  return asset;
}

std::string AssetDifference(const RecordedAsset& recorded, const std::filesystem::path& host_path) {
  const RecordedAsset here = DigestAsset(recorded.path, host_path);
  const auto describe = [](const RecordedAsset& asset) {
    return asset.found ? std::to_string(asset.size) + " bytes, CRC-32 " + Hex32(asset.crc32) : std::string("missing");
  };
  // Missing on both sides counts as equal, so size and CRC matter only when both files were found.
  if (here.found == recorded.found && (!here.found || (here.size == recorded.size && here.crc32 == recorded.crc32)))
    return {};
  return "asset '" + recorded.path + "' differs from the recording's: recorded " + describe(recorded) + ", here " +
         describe(here);
}
