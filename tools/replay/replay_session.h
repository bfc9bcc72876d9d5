// One replay: the real game on the headless host, fed the script's keys tick
// by tick, with the trace and the frames written as it goes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "input_script.h"
#include "platform/recording/checkpoint_check.h"
#include "trace_writer.h"

// The replay's own log, in the folder of the game's log: a replay never
// touches the game's Log.txt, so one run beside the game loses none of the
// game's lines.
inline constexpr char kReplayLogName[] = "Log-replay.txt";

struct ReplaySettings {
  std::uint64_t ticks = 0;  // how many ticks to run
  std::uint32_t seed = 0;
  TraceWriter* trace = nullptr;           // opened beforehand; none for no trace
  std::optional<std::string> frames_dir;  // prepared beforehand
  std::uint64_t frame_every = 1;
  // A recording's checkpoints, checked after their ticks; the run stops at
  // the first that differs.
  const std::vector<Checkpoint>* checkpoints = nullptr;
};

struct ReplayResult {
  std::uint64_t ticks_run = 0;
  double seconds = 0.0;        // the ticks alone, start-up excluded
  bool window_closed = false;  // the game said its window had closed
  std::string error;           // set when writing the trace or a frame failed
  bool trace_failed = false;   // which of them
  bool frames_failed = false;
  std::string asset_warning;                   // set when some assets did not load
  std::optional<CheckpointMismatch> mismatch;  // the first checkpoint that differed
  std::size_t checkpoints_matched = 0;
};

// Runs from the game's start values: StartUp in the working directory
// (logging to kReplayLogName), the seed, then the ticks. Must be called once per process (the platform and
// the game are globals).
ReplayResult RunReplay(const InputScript& script, const ReplaySettings& settings);
