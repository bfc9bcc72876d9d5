// What the platform does with recordings while the game runs: records the
// play into the folder beside the log, or plays a recording back in place
// of the player's keys and checks it at each checkpoint. Neither ever
// stops the game: what goes wrong is a line in the log.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/drawing/pixel_buffer.h"
#include "platform/input/keyboard_state.h"
#include "platform/recording/checkpoint_check.h"
#include "platform/recording/play_recorder.h"
#include "platform/recording/recording.h"
#include "platform/recording/recording_housekeeper.h"

class RecordingSession {
 public:
  // Starts recording a play whose random numbers start from `seed`, in the
  // recordings' folder beside `log_file`, its texts drawn in `language`:
  // the keys at once, into memory; the file once the window shows.
  void StartRecording(const std::filesystem::path& log_file, std::uint32_t seed, TextLanguage language);

  // The first frame is on screen: the recording's file is made, and the
  // folder pruned, off the game's thread.
  void WindowShown();

  // Plays `recording` back (taking it, so its runs are never copied): its keys replace the player's from the next
  // tick; assets under `asset_base` that differ from it are logged.
  void StartPlayback(Recording&& recording, const std::filesystem::path& asset_base);

  void NoteAsset(std::string_view game_path, const std::filesystem::path& host_path);

  // The tick's keys, as the game will read them. While playing back they
  // become the recording's; false once it has no more ticks.
  bool TakeKeys(KeyboardState& keys);

  // After each tick, with the checksum of the game state it left.
  void EndTick(std::uint32_t state, const PixelBuffer& screen);

  // Finishes the recording, or says how the playback went (in the log and
  // on standard error).
  void End();

  // Whether a recording played back differed from it at some checkpoint.
  bool replay_differed() const { return replay_differed_; }

 private:
  // Hands the recorder its file once the housekeeper has made it, waiting
  // `limit` at most.
  void AdoptFile(std::chrono::milliseconds limit);

  std::unique_ptr<PlayRecorder> recorder_;
  std::filesystem::path folder_;
  std::tm started_{};
  std::unique_ptr<RecordingHousekeeper> housekeeper_;
  std::optional<Recording> playback_;
  std::unique_ptr<CheckpointCheck> check_;
  std::optional<CheckpointMismatch> first_mismatch_;
  bool replay_differed_ = false;
  std::unique_ptr<KeyRunCursor> cursor_;  // over playback_'s runs
  std::uint64_t ticks_ = 0;
};
