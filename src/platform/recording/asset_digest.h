// The size and CRC-32 of an asset file, so a recording says which files its
// play was made with and a replay can tell when its own files differ.
#pragma once

#include <filesystem>
#include <string>

#include "platform/recording/recording.h"

// Reads the file at `host_path` through; not found when it cannot be read.
RecordedAsset DigestAsset(const std::string& game_path, const std::filesystem::path& host_path);

// Empty when the file at `host_path` is the one the recording names;
// otherwise a sentence saying how it differs.
std::string AssetDifference(const RecordedAsset& recorded, const std::filesystem::path& host_path);
