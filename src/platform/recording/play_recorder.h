// Writes one play's recording as it goes: the header at the start, each
// tick's keys as the game read them (runs of equal ticks on one line), a
// checkpoint every 30 ticks and the end. Lines wait in memory and reach the
// file at every checkpoint and at least once a second, so a crash loses at
// most the last second. The first failure to write says so once in the log
// and ends the recording; the game never notices.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drawing/pixel_buffer.h"
#include "platform/input/keyboard_state.h"
#include "platform/recording/recording.h"

struct RecordingHeader {
  std::string game_version;
  std::uint32_t seed = 0;
  std::string start;                                // ISO 8601, UTC
  TextLanguage language = TextLanguage::kJapanese;  // written only when it is not Japanese
};

class PlayRecorder {
 public:
  using Clock = std::chrono::steady_clock;

  // Takes `file` (closing it when done); `name` is what the log calls it.
  PlayRecorder(std::FILE* file, std::string name, const RecordingHeader& header, Clock::time_point now);
  ~PlayRecorder();
  PlayRecorder(const PlayRecorder&) = delete;
  PlayRecorder& operator=(const PlayRecorder&) = delete;

  // An asset file the game asked for (one of its own: see game_assets.h);
  // each is digested once, at the next write, after the game has what it
  // needs, read as its loader reads it (see asset_digest.h).
  void NoteAsset(std::string_view game_path, const std::filesystem::path& host_path);

  // The keys the game will read this tick.
  void Keys(const KeyboardState& keys);

  // The tick is over: `state` is the checksum of the game state it left.
  void EndTick(std::uint32_t state, const PixelBuffer& screen, Clock::time_point now);

  // Writes the end line and closes the file.
  void Finish();

  bool recording() const { return file_ != nullptr; }
  std::uint64_t ticks() const { return ticks_; }

 private:
  void CloseRun();
  // Adds the lines of the assets noted since the last time.
  void TakeAssets();
  void Write(Clock::time_point now);
  void Fail(const std::string& doing);

  std::FILE* file_;
  std::string name_;
  std::string pending_;  // lines not yet written
  struct NotedAsset {
    std::string game_path;
    std::filesystem::path host_path;
    bool digested = false;
  };
  std::vector<NotedAsset> assets_;
  bool assets_waiting_ = false;
  unsigned keys_ = 0;      // this tick's keys, one bit each (kRecordedKeys)
  unsigned run_keys_ = 0;  // the keys of the run under way
  std::uint64_t run_ticks_ = 0;
  std::uint64_t ticks_ = 0;
  Clock::time_point last_write_;
};
