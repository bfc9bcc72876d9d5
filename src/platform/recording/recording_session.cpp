// Recording or playing back, for the real window.
#include "platform/recording/recording_session.h"

#include <cstdio>
#include <ctime>

#include "platform/files/data_folder.h"
#include "platform/log/log.h"
#include "platform/recording/asset_digest.h"
#include "platform/recording/recording_files.h"

void RecordingSession::StartRecording(const std::filesystem::path& log_file, std::uint32_t seed) {
  if (log_file.empty()) {
    LogLine("not recording this play: there is no folder for the log or recordings");
    return;
  }
  const std::time_t now = std::time(nullptr);
  const std::tm started = *std::gmtime(&now);
  const std::filesystem::path folder = RecordingFolder(log_file);
  std::filesystem::path path;
  std::string why;
  std::FILE* file = CreateRecordingFile(folder, started, path, why);
  if (!file) {
    LogLine("not recording this play: " + why);
    return;
  }
  PruneRecordings(folder, path);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &started);
  const RecordingHeader header{PELLATINE_VERSION, seed, stamp};
  recorder_ = std::make_unique<PlayRecorder>(file, path.string(), header, PlayRecorder::Clock::now());
  if (recorder_->recording()) LogLine("recording this play to " + path.string());
}

void RecordingSession::StartPlayback(const Recording& recording, const std::filesystem::path& asset_base) {
  playback_ = recording;
  check_ = std::make_unique<CheckpointCheck>(recording.checkpoints);
  LogLine("replaying a recording of " + std::to_string(recording.total_ticks) + " ticks (game " +
          recording.game_version + ", seed " + std::to_string(recording.seed) + ", started " + recording.start + ")");
  for (const RecordedAsset& asset : recording.assets) {
    const std::string difference = AssetDifference(asset, ResolveGamePath(asset_base, asset.path));
    if (!difference.empty()) LogLine("replay: " + difference);
  }
}

void RecordingSession::NoteAsset(std::string_view game_path, const std::filesystem::path& host_path) {
  if (recorder_) recorder_->NoteAsset(game_path, host_path);
}

bool RecordingSession::TakeKeys(KeyboardState& keys) {
  if (recorder_) recorder_->Keys(keys);
  if (!playback_) return true;
  const auto& runs = playback_->runs;
  while (run_ < runs.size() && used_in_run_ >= runs[run_].ticks) {
    ++run_;
    used_in_run_ = 0;
  }
  if (run_ >= runs.size()) return false;
  ++used_in_run_;
  keys = {};
  for (int key : runs[run_].keys) keys[static_cast<std::size_t>(key)] = true;
  return true;
}

void RecordingSession::EndTick(std::uint32_t state, const PixelBuffer& screen) {
  ++ticks_;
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
  if (recorder_) recorder_->Finish();
  recorder_.reset();
  if (check_) {
    const std::string ended = "replay ended after " + std::to_string(ticks_) + " of " +
                              std::to_string(playback_->total_ticks) + " ticks: " + std::to_string(check_->matched()) +
                              " of " + std::to_string(check_->total()) + " checkpoints matched";
    LogLine(ended);
    // Said on standard error too, as the headless replay says its verdict.
    if (first_mismatch_) std::fprintf(stderr, "pellatine: replay DIFFERS: %s\n", first_mismatch_->Describe().c_str());
    std::fprintf(stderr, "pellatine: %s\n", ended.c_str());
    replay_differed_ = first_mismatch_.has_value();
  }
  check_.reset();
  playback_.reset();
}
