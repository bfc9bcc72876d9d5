// Play recordings: any bytes are either a recording whose ticks, keys and
// checkpoints agree with one another and whose assets are the game's own
// files, or an error naming a line; nothing crashes, loops or grows
// without bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/recording/checkpoint_check.h"
#include "platform/recording/game_assets.h"
#include "platform/recording/recording.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  LooksLikeRecording(text);
  std::istringstream in(text);
  std::string error;
  const auto recording = ParseRecording(in, error);
  if (!recording) {
    if (error.empty()) std::abort();
    return 0;
  }
  std::uint64_t ticks = 0;
  for (std::size_t run = 0; run < recording->runs.size(); ++run) {
    if (recording->runs.ticks(run) < 1) std::abort();
    // Two runs in a row never hold the same keys: the second lengthens the first.
    if (run > 0 && recording->runs.keys(run) == recording->runs.keys(run - 1)) std::abort();
    for (int key : recording->runs.keys(run)) {
      if (key < 0 || key > 255) std::abort();
    }
    ticks += recording->runs.ticks(run);
  }
  if (ticks != recording->runs.total_ticks()) std::abort();
  for (const RecordedAsset& asset : recording->assets) {
    if (!GameAssetMaxBytes(asset.path)) std::abort();
  }
  if (ticks != recording->total_ticks || ticks > kMaxRecordingTicks) std::abort();
  std::uint64_t last = 0;
  for (const Checkpoint& checkpoint : recording->checkpoints) {
    if (checkpoint.tick > ticks || checkpoint.tick < last) std::abort();
    last = checkpoint.tick;
  }
  // Checking walks the checkpoints in order, whatever their ticks.
  CheckpointCheck check(recording->checkpoints);
  const PixelBuffer screen(4, 4);
  for (const Checkpoint& checkpoint : recording->checkpoints)
    check.AfterTick(checkpoint.tick, checkpoint.state, screen);
  if (check.matched() > check.total()) std::abort();
  return 0;
}
