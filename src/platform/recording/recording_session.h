// What the platform does with recordings while the game runs: records the
// play into the folder beside the log, or plays a recording back in place
// of the player's keys and checks it at each checkpoint. Neither ever
// stops the game: what goes wrong is a line in the log.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/drawing/pixel_buffer.h"
#include "platform/input/keyboard_state.h"
#include "platform/recording/checkpoint_check.h"
#include "platform/recording/play_recorder.h"
#include "platform/recording/recording.h"

class RecordingSession {
 public:
  // Starts recording a play whose random numbers start from `seed`, in the
  // recordings' folder beside `log_file`.
  void StartRecording(const std::filesystem::path& log_file, std::uint32_t seed);

  // Plays `recording` back: its keys replace the player's from the next
  // tick; assets under `asset_base` that differ from it are logged.
  void StartPlayback(const Recording& recording, const std::filesystem::path& asset_base);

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
  std::unique_ptr<PlayRecorder> recorder_;
  std::optional<Recording> playback_;
  std::unique_ptr<CheckpointCheck> check_;
  std::optional<CheckpointMismatch> first_mismatch_;
  bool replay_differed_ = false;
  std::size_t run_ = 0;
  std::uint64_t used_in_run_ = 0;
  std::uint64_t ticks_ = 0;
};
