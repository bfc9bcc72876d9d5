// A play's recording: plain text, the replay tool's script language ("COUNT
// [KEY ...]" holds those keys for COUNT ticks, '#' starts a comment) with a
// header before the first tick and a checkpoint every 30 ticks:
//
//   recording 1                          the format's version
//   game 1.0                             the game's version
//   seed 3141592653                      where the random numbers started
//   start 2026-12-15T20:35:07Z           when the play began (UTC)
//   language en                          the texts' language; without the
//                                        line, Japanese (the game's own)
//   asset 921654 1f0e2d3c Vorlane\haikei.bmp   size and CRC-32 of a file as
//   asset - - Vorlane\pshot.bmp                loaded, or "-" when missing
//   42
//   3 space
//   check 30 state 8a7b6c5d screen 01234567    after tick 30: checksums of
//   ...                                        the game state and back screen
//   end 1234                             the play ended after tick 1234
//
// Asset lines may also come later (a file first read mid-play). A checkpoint
// or the end names the number of ticks before it, so a lost or changed count
// is caught where it happens.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log/shown_text.h"  // a recording's words in messages
#include "platform/recording/key_runs.h"
#include "platform/settings/settings.h"

inline constexpr int kRecordingFormat = 1;
// A checkpoint follows every this many ticks.
inline constexpr std::uint64_t kCheckpointTicks = 30;
// Longer lines are not a recording's (the longest it writes is an asset's).
inline constexpr std::size_t kMaxRecordingLine = 4096;
// Larger inputs are not a recording's (the recorder stops one at 4 MB, see
// recording_files.h) nor a script's; reading stops there, so no input can
// fill the memory.
inline constexpr std::uint64_t kMaxInputBytes = std::uint64_t{64} << 20;
// Counts beyond this are not a play's, and keep sums from overflowing.
inline constexpr std::uint64_t kMaxRecordingTicks = std::uint64_t{1} << 48;

struct RecordedAsset {
  std::string path;  // the game's own name for it
  bool found = false;
  std::uint64_t size = 0;
  std::uint32_t crc32 = 0;
};

struct Checkpoint {
  std::uint64_t tick = 0;
  std::uint32_t state = 0;
  std::uint32_t screen = 0;
};

struct Recording {
  int format = 0;
  std::string game_version;
  std::uint32_t seed = 0;
  std::string start;
  TextLanguage language = TextLanguage::kJapanese;  // what its frames were drawn in
  std::vector<RecordedAsset> assets;
  KeyRuns runs;  // DirectInput scan codes held
  std::vector<Checkpoint> checkpoints;
  std::uint64_t total_ticks = 0;
  bool ended = false;       // its "end" line was read
  int incomplete_line = 0;  // a last line cut off before its end, or 0
};

// The comment a recording opens with.
inline constexpr char kRecordingOpening[] =
    "# A play of Pellatine, recorded as it went. Replay it with: pellatine-replay FILE";

// Whether text (its start is enough) is a recording rather than a script:
// its first line that is not blank or a comment is a header line, or it
// opens as a recording does (if only with a few bytes of it: a recording
// cut short).
bool LooksLikeRecording(std::string_view text);

// Reads a recording up to its last whole line. Nothing, with "line N: why"
// in `error`, when it is not a recording this program reads.
std::optional<Recording> ParseRecording(std::istream& in, std::string& error);

// The names the recording writes for the keys the game reads.
std::string KeyName(int scan_code);
std::optional<int> KeyFromName(std::string_view word);

// Lines as the recorder writes them (each with its newline).
std::string RunLine(std::uint64_t ticks, const std::vector<int>& keys);
std::string CheckpointLine(const Checkpoint& checkpoint);
std::string AssetLine(const RecordedAsset& asset);

// Eight lower-case hex digits.
std::string Hex32(std::uint32_t value);
