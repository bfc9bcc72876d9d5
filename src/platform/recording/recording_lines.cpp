// The words and lines of a recording as the recorder writes them, and the
// key names it shares with the replay tool's scripts.
#include <charconv>
#include <cstdio>

#include "platform/platform.h"
#include "platform/recording/recording.h"

// Turns checksums, keys, runs, checkpoints and assets into the exact text that the reader takes
// back. The line builders share the hex and key helpers, so a change of spelling here must be
// matched where lines are parsed.
std::string Hex32(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(value));
  return text;
}

std::string KeyName(int scan_code) {
  switch (scan_code) {
    case kKeyLeft:
      return "left";
    case kKeyRight:
      return "right";
    case kKeySpace:
      return "space";
    case kKeyEnter:
      return "enter";
    default:
      // A key without a name is written as its decimal scan code, which KeyFromName also accepts:
      // 0x9C becomes "156".
      return std::to_string(scan_code);
  }
}

std::optional<int> KeyFromName(std::string_view word) {
  if (word == "left") return kKeyLeft;
  if (word == "right") return kKeyRight;
  if (word == "space") return kKeySpace;
  if (word == "enter") return kKeyEnter;
  // At most three digits always fit an int, so the from_chars result needs no check; "203" gives
  // 0xCB, the same key as "left", while "999" falls to the limit of 255 below.
  if (word.empty() || word.size() > 3) return std::nullopt;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  int code = 0;
  std::from_chars(word.data(), word.data() + word.size(), code);
  if (code > 255) return std::nullopt;
  return code;
}

std::string RunLine(std::uint64_t ticks, const std::vector<int>& keys) {
  std::string line = std::to_string(ticks);
  for (int key : keys) line += ' ' + KeyName(key);
  line += '\n';
  return line;
}

std::string CheckpointLine(const Checkpoint& checkpoint) {
  return "check " + std::to_string(checkpoint.tick) + " state " + Hex32(checkpoint.state) + " screen " +
         Hex32(checkpoint.screen) + '\n';
}

std::string AssetLine(const RecordedAsset& asset) {
  if (!asset.found) return "asset - - " + asset.path + '\n';
  return "asset " + std::to_string(asset.size) + ' ' + Hex32(asset.crc32) + ' ' + asset.path + '\n';
}
