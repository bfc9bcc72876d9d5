// Drives the frame loop the game itself runs, one RunTick per scripted tick.
#include "replay_session.h"

#include <chrono>
#include <filesystem>
#include <vector>

#include "frame_folder.h"
#include "game_state/game_state.h"
#include "main/frame_loop.h"
#include "platform/command_line/utf8_arguments.h"
#include "platform/files/data_folder.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "scenes/scenes.h"
#include "tick_snapshot.h"

namespace {

// Says which of the game's files did not load, so a replay run in the wrong
// folder is noticed before its trace is trusted. The platform says where it
// looked: the working folder, or the installed data folder.
std::string MissingAssets() {
  int missing = 0;
// Expanded once for each handle in the list. A negative handle counts as one file that did not
// load, so the count means something only after StartUp has run.
#define COUNT_MISSING(name) missing += name < 0 ? 1 : 0;
  GAME_STATE_ASSET_HANDLES(COUNT_MISSING)
#undef COUNT_MISSING
  const std::filesystem::path background = ResolvedAssetPath(kBackgroundFile);
  // With an error code the query cannot throw; a path that cannot be examined simply counts as
  // missing.
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(background, ignored)) ++missing;
  if (missing == 0) return {};
  const std::filesystem::path log = LogPathNamed(kReplayLogName);
  return std::to_string(missing) + " of the game's 9 asset files did not load from " +
         Utf8FromPath(background.parent_path()) + (log.empty() ? std::string() : " (see " + Utf8FromPath(log) + ")");
}

}  // namespace

ReplayResult RunReplay(const InputScript& script, const ReplaySettings& settings) {
  ReplayResult result;
  std::vector<SoundRequest> requests;

  InitGameState();
  HeadlessHost& host = UseHeadlessHost();
  UseLogFileName(kReplayLogName);
  // In place before StartUp, but requests made during start-up never reach the trace, because the
  // list is cleared before each tick.
  SetSoundRequestObserver([&requests](const SoundRequest& request) { requests.push_back(request); });
  StartUp();
  SeedRandom(settings.seed);
  result.asset_warning = MissingAssets();

  // Taken from the planned tick count, not the ticks actually run, so all names of a run have one
  // width and sort in tick order.
  const int frame_width = FrameNumberWidth(settings.ticks);
  ScriptCursor cursor(script);
  CheckpointCheck check(settings.checkpoints ? *settings.checkpoints : std::vector<Checkpoint>{});
  const auto started = std::chrono::steady_clock::now();
  for (std::uint64_t tick = 1; tick <= settings.ticks; ++tick) {
    host.HoldKeys(cursor.NextTick());
    requests.clear();
    // The host's flip count is a running total; the difference after RunTick is this tick's share.
    const long long flips_before = host.flips();
    // Leaves before ticks_run is updated: a window closing during tick 5 gives ticks_run 4, with
    // no trace line or checkpoint check for tick 5.
    if (!RunTick()) {
      result.window_closed = true;
      break;
    }
    // Set before anything is written, so a trace write failing at tick 7 still reports 7, the tick
    // whose line is not whole.
    result.ticks_run = tick;

    if (settings.trace != nullptr &&
        !settings.trace->Write(CaptureTick(tick, requests, host.flips() - flips_before), result.error)) {
      result.trace_failed = true;
      break;
    }
    // With frame_every 3, ticks 3, 6 and 9 are saved. It must not be 0, since the remainder would
    // be undefined.
    if (settings.frames_dir && tick % settings.frame_every == 0) {
      const PixelBuffer& screen = BackScreen();
      if (!WriteFrameFile(FramePath(*settings.frames_dir, tick, frame_width), screen.width, screen.height,
                          screen.pixels, result.error)) {
        result.frames_failed = true;
        break;
      }
    }
    // Checked last, so the trace line and any due frame of a differing tick are already written
    // when the loop stops.
    result.mismatch = check.AfterTick(tick, GameStateChecksum(), BackScreen());
    result.checkpoints_matched = check.matched();
    if (result.mismatch) break;
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  ShutdownPlatform();
  return result;
}
