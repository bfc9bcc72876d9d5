// The size and CRC-32 of an asset file, so a recording says which files its
// play was made with and a replay can tell when its own files differ.
#pragma once

#include <filesystem>
#include <string>

#include "platform/recording/recording.h"

// Reads the file at `host_path` under the limits its loader applies (a
// regular file, opened without blocking, no larger than the loader's cap:
// see asset_file.h), so a FIFO, a device or a huge file in its place costs
// nothing. Not found when the loader would refuse it unread, or when
// `game_path` is not one of the game's asset files.
RecordedAsset DigestAsset(const std::string& game_path, const std::filesystem::path& host_path);

// Empty when the file at `host_path` is the one the recording names;
// otherwise a sentence saying how it differs, with the name shown as
// ShownText does.
std::string AssetDifference(const RecordedAsset& recorded, const std::filesystem::path& host_path);
