// Recording or playing back, for the real window.
#include "platform/recording/recording_session.h"

#include <cstdio>
#include <ctime>

#include "platform/command_line/utf8_arguments.h"
#include "platform/files/data_folder.h"
#include "platform/log/log.h"
#include "platform/recording/asset_digest.h"
#include "platform/recording/recording_files.h"

void RecordingSession::StartRecording(const std::filesystem::path& log_file, std::uint32_t seed,
                                      TextLanguage language) {
  if (log_file.empty()) {
    LogLine("not recording this play: there is no folder for the log or recordings");
    return;
  }
  const std::time_t now = std::time(nullptr);
  // gmtime returns storage that later calls may overwrite, so the value is copied. The same time
  // goes into the header's stamp and, through the housekeeper, to the file's making.
  started_ = *std::gmtime(&now);
  folder_ = RecordingFolder(log_file);
  // The stamp takes 20 characters and its terminator.
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &started_);
  const RecordingHeader header{PELLATINE_VERSION, seed, stamp, language};
  recorder_ = std::make_unique<PlayRecorder>(header, PlayRecorder::Clock::now());
}

void RecordingSession::WindowShown() {
  // Does nothing without a recording, or when called again: a second housekeeper would make a
  // second file. The last argument asks for pruning.
  if (recorder_ && !housekeeper_) housekeeper_ = std::make_unique<RecordingHousekeeper>(folder_, started_, true);
}

void RecordingSession::AdoptFile(std::chrono::milliseconds limit) {
  // Makes it cheap to call on every tick: once the recorder has stopped waiting, nothing more is
  // done.
  if (!housekeeper_ || !recorder_ || !recorder_->waiting_for_file()) return;
  RecordingHousekeeper::Made made;
  if (!housekeeper_->TakeFile(made, limit)) return;
  LogLine(made.file ? "recording this play to " + Utf8FromPath(made.path) : "not recording this play: " + made.why);
  // Called with a null file too, when making it failed, so that the recorder learns the outcome
  // either way.
  recorder_->AttachFile(made.file, Utf8FromPath(made.path), PlayRecorder::Clock::now());
}

void RecordingSession::StartPlayback(Recording&& recording, const std::filesystem::path& asset_base) {
  playback_ = std::move(recording);
  // The cursor walks the runs inside playback_, so playback_ is filled first and must stay in
  // place while the cursor lives.
  cursor_ = std::make_unique<KeyRunCursor>(playback_->runs);
  check_ = std::make_unique<CheckpointCheck>(playback_->checkpoints);
  LogLine(std::string("replaying a recording of ") + std::to_string(playback_->total_ticks) + " ticks (game " +
          playback_->game_version + ", seed " + std::to_string(playback_->seed) + ", started " + playback_->start +
          ")");
  for (const RecordedAsset& asset : playback_->assets) {
    // A differing asset is only logged; the playback goes on, and its checkpoints show whether it
    // mattered.
    const std::string difference = AssetDifference(asset, ResolveGamePath(asset_base, asset.path));
    if (!difference.empty()) LogLine("replay: " + difference);
  }
}

void RecordingSession::NoteAsset(std::string_view game_path, const std::filesystem::path& host_path) {
  if (recorder_) recorder_->NoteAsset(game_path, host_path);
}

bool RecordingSession::TakeKeys(KeyboardState& keys) {
  // The recorder gets the player's keys before a playback replaces them.
  if (recorder_) recorder_->Keys(keys);
  if (!playback_) return true;
  const std::vector<int>* held = cursor_->NextTick();
  // The recording has run out; `keys` is left as the player had it.
  if (!held) return false;
  // Cleared first, so that no key the player holds mixes with the recorded ones.
  keys = {};
  for (int key : *held) keys[static_cast<std::size_t>(key)] = true;
  return true;
}

void RecordingSession::EndTick(std::uint32_t state, const PixelBuffer& screen) {
  // Counted before the check, so the first tick is 1. That fits the file, where a checkpoint after
  // runs of 3 and 5 ticks names tick 8.
  ++ticks_;
  AdoptFile(std::chrono::milliseconds(0));
  if (recorder_) recorder_->EndTick(state, screen, PlayRecorder::Clock::now());
  // Every checkpoint is compared, so the counts at the end are right; the
  // first difference is the one named.
  if (check_) {
    const auto mismatch = check_->AfterTick(ticks_, state, screen);
    if (mismatch && !first_mismatch_) {
      LogLine("replay: " + mismatch->Describe());
      first_mismatch_ = mismatch;
    }
  }
}

void RecordingSession::End() {
  if (recorder_) {
    recorder_->Finish();
    // A play that ended before its window showed still leaves its recording.
    if (!housekeeper_) housekeeper_ = std::make_unique<RecordingHousekeeper>(folder_, started_, false);
    // The longest wait, as this is the last chance to get the file. If the folder doesn't answer,
    // this takes 2000 ms and the housekeeper's destructor up to 2200 more.
    AdoptFile(RecordingHousekeeper::kEndWait);
    if (recorder_->waiting_for_file()) {
      LogLine("not recording this play: the folder " + folder_.string() + " did not answer within " +
              std::to_string(RecordingHousekeeper::kEndWait.count()) + " ms");
    }
  }
  // Its destructor closes a file that was made but never taken.
  housekeeper_.reset();
  recorder_.reset();
  if (check_) {
    const std::string ended = "replay ended after " + std::to_string(ticks_) + " of " +
                              std::to_string(playback_->total_ticks) + " ticks: " + std::to_string(check_->matched()) +
                              " of " + std::to_string(check_->total()) + " checkpoints matched";
    LogLine(ended);
    // Said on standard error too, as the headless replay says its verdict.
    if (first_mismatch_) std::fprintf(stderr, "pellatine: replay DIFFERS: %s\n", first_mismatch_->Describe().c_str());
    std::fprintf(stderr, "pellatine: %s\n", ended.c_str());
    // Kept in its own member so the verdict can still be asked for after the playback is gone.
    replay_differed_ = first_mismatch_.has_value();
  }
  check_.reset();
  // Goes before playback_, whose runs it points into.
  cursor_.reset();
  playback_.reset();
}
