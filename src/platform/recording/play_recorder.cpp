// The recorder's tick: a few comparisons, except every 30th tick, which
// also sums up the back screen, and the write once a second.
#include "platform/recording/play_recorder.h"

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/drawing/screen_checksum.h"
#include "platform/log/log.h"
#include "platform/platform.h"
#include "platform/recording/asset_digest.h"
#include "platform/recording/game_assets.h"
#include "platform/text/language.h"

namespace {

// The keys the game reads, in the order a run line names them. Keypad Enter
// is Enter to the game, and so to the recording.
constexpr std::array<int, 4> kRecordedKeys = {kKeyLeft, kKeyRight, kKeySpace, kKeyEnter};
constexpr auto kWriteEvery = std::chrono::seconds(1);

std::vector<int> KeysOf(unsigned bits) {
  std::vector<int> keys;
  for (std::size_t i = 0; i < kRecordedKeys.size(); ++i) {
    if (bits & (1u << i)) keys.push_back(kRecordedKeys[i]);
  }
  return keys;
}

}  // namespace

PlayRecorder::PlayRecorder(const RecordingHeader& header, Clock::time_point now, std::uint64_t max_bytes)
    : max_bytes_(max_bytes), last_write_(now) {
  pending_ = std::string(kRecordingOpening) + "\nrecording " + std::to_string(kRecordingFormat) + "\ngame " +
             header.game_version + "\nseed " + std::to_string(header.seed) + "\nstart " + header.start + '\n';
  // A recording without the line is Japanese, as every one before the
  // translations was.
  if (header.language != TextLanguage::kJapanese)
    pending_ += "language " + std::string(LanguageCode(header.language)) + '\n';
}

PlayRecorder::PlayRecorder(std::FILE* file, std::string name, const RecordingHeader& header, Clock::time_point now,
                           std::uint64_t max_bytes)
    : PlayRecorder(header, now, max_bytes) {
  AttachFile(file, std::move(name), now);
}

PlayRecorder::~PlayRecorder() { Finish(); }

void PlayRecorder::AttachFile(std::FILE* file, std::string name, Clock::time_point now) {
  if (!waiting_) {
    if (file) std::fclose(file);
    return;
  }
  waiting_ = false;
  file_ = file;
  name_ = std::move(name);
  if (!file_) {
    pending_.clear();  // no file came: nothing is recorded
    return;
  }
  Write(now);
  if (ended_) Close();
}

void PlayRecorder::NoteAsset(std::string_view game_path, const std::filesystem::path& host_path) {
  if (!recording() || !GameAssetMaxBytes(game_path)) return;  // a recording names only the game's own files
  for (const NotedAsset& asset : assets_) {
    if (asset.game_path == game_path) return;
  }
  if (assets_.size() >= 64) return;  // the game has nine
  assets_.push_back({std::string(game_path), host_path, false});
  assets_waiting_ = true;
}

void PlayRecorder::Keys(const KeyboardState& keys) {
  keys_ = 0;
  for (std::size_t i = 0; i < kRecordedKeys.size(); ++i) {
    if (keys[static_cast<std::size_t>(kRecordedKeys[i])]) keys_ |= 1u << i;
  }
  if (keys[kKeyKeypadEnter]) keys_ |= 1u << 3;
}

void PlayRecorder::CloseRun() {
  if (run_ticks_ == 0) return;
  pending_ += RunLine(run_ticks_, KeysOf(run_keys_));
  run_ticks_ = 0;
}

void PlayRecorder::EndTick(std::uint32_t state, const PixelBuffer& screen, Clock::time_point now) {
  if (!recording()) return;
  ++ticks_;
  if (run_ticks_ > 0 && keys_ != run_keys_) CloseRun();
  run_keys_ = keys_;
  ++run_ticks_;
  const bool checkpoint = ticks_ % kCheckpointTicks == 0;
  if (checkpoint) {
    CloseRun();
    pending_ += CheckpointLine({ticks_, state, ScreenChecksum(screen)});
  }
  if (ticks_ == 1) {
    Write(now);  // the header and the assets loaded at start-up, at once
  } else if (checkpoint || now - last_write_ >= kWriteEvery) {
    // Whatever run is under way goes out too, so the file holds every tick
    // up to now.
    CloseRun();
    Write(now);
  }
  // Room kept for the run under way and the end line.
  constexpr std::uint64_t kEndRoom = 80;
  if (written_ + pending_.size() + kEndRoom > max_bytes_) StopAtLimit(now);
}

void PlayRecorder::End() {
  CloseRun();
  TakeAssets();  // before the end line, even when the play ends before its first tick
  pending_ += "end " + std::to_string(ticks_) + '\n';
  ended_ = true;
}

void PlayRecorder::StopAtLimit(Clock::time_point now) {
  End();
  LogLine("recording stopped after tick " + std::to_string(ticks_) + ": " +
          (name_.empty() ? std::string("the recording") : name_) + " reached " + std::to_string(max_bytes_ / 1024) +
          " KB, the most one play's recording takes; the game plays on");
  Write(now);
  Close();
}

void PlayRecorder::TakeAssets() {
  if (!assets_waiting_) return;
  for (NotedAsset& asset : assets_) {
    if (asset.digested) continue;
    pending_ += AssetLine(DigestAsset(asset.game_path, asset.host_path));
    asset.digested = true;
  }
  assets_waiting_ = false;
}

void PlayRecorder::Write(Clock::time_point now) {
  if (!file_ && !waiting_) return;
  TakeAssets();
  last_write_ = now;
  if (!file_ || pending_.empty()) return;
  errno = 0;
  if (std::fwrite(pending_.data(), 1, pending_.size(), file_) != pending_.size() || std::fflush(file_) != 0) {
    Fail("writing");
    return;
  }
  written_ += pending_.size();
  pending_.clear();
}

void PlayRecorder::Finish() {
  if (!ended_ && recording()) End();
  if (!file_) return;  // the end line waits for the file, if one is to come
  Write(Clock::now());
  Close();
}

void PlayRecorder::Close() {
  if (!file_) return;
  if (std::fclose(file_) != 0) {
    file_ = nullptr;
    LogLine("recording " + name_ + " may be incomplete: closing it failed");
    return;
  }
  file_ = nullptr;  // the log named the file at the start; its end line says the rest
}

void PlayRecorder::Fail(const std::string& doing) {
  const int error = errno;
  LogLine("recording stopped after tick " + std::to_string(ticks_) + ": " + doing + " " + name_ + " failed" +
          (error != 0 ? std::string(" (") + std::strerror(error) + ")" : std::string()) + "; the game plays on");
  if (file_) std::fclose(file_);
  file_ = nullptr;
  waiting_ = false;
  pending_.clear();
}
