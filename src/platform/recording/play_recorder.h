// Writes one play's recording as it goes: the header at the start, each
// tick's keys as the game read them (runs of equal ticks on one line), a
// checkpoint every 30 ticks and the end. Lines wait in memory and reach the
// file at every checkpoint and at least once a second, so a crash loses at
// most the last second; they also wait for the file itself, which is made
// once the window shows. The first failure to write says so once in the log
// and ends the recording, as does reaching the most a recording may take
// (which writes its end line first); the game never notices.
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
#include "platform/recording/recording_files.h"

struct RecordingHeader {
  std::string game_version;
  std::uint32_t seed = 0;
  std::string start;                                // ISO 8601, UTC
  TextLanguage language = TextLanguage::kJapanese;  // written only when it is not Japanese
};

class PlayRecorder {
 public:
  using Clock = std::chrono::steady_clock;

  // Records into memory until AttachFile gives it the file; past
  // `max_bytes` (the whole file) it ends the recording.
  PlayRecorder(const RecordingHeader& header, Clock::time_point now, std::uint64_t max_bytes = kMaxRecordingBytes);
  // Records into `file` at once.
  PlayRecorder(std::FILE* file, std::string name, const RecordingHeader& header, Clock::time_point now,
               std::uint64_t max_bytes = kMaxRecordingBytes);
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

  // Takes `file` (closing it when done), writes what waited for it, and
  // closes it at once if the recording has ended; `name` is what the log
  // calls it.
  void AttachFile(std::FILE* file, std::string name, Clock::time_point now);

  // Writes the end line and closes the file (or leaves them for the file
  // still to come).
  void Finish();

  // Still taking ticks: waiting for its file, or writing it.
  bool recording() const { return !ended_ && (waiting_ || file_ != nullptr); }
  bool waiting_for_file() const { return waiting_; }
  std::uint64_t ticks() const { return ticks_; }

 private:
  void CloseRun();
  // Adds the lines of the assets noted since the last time.
  void TakeAssets();
  void End();
  void StopAtLimit(Clock::time_point now);
  void Write(Clock::time_point now);
  void Close();
  void Fail(const std::string& doing);

  std::FILE* file_ = nullptr;
  bool waiting_ = true;  // the file is still to come
  bool ended_ = false;   // the end line is written or waiting
  std::uint64_t max_bytes_;
  std::uint64_t written_ = 0;  // bytes in the file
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
