// pellatine-replay: plays a scripted run of the game, or a play's recording,
// with no window, as fast as the machine allows, and records what happened.
// Everything the run will write is checked before the first tick, so a bad
// script or an unwritable output never leaves half a trace behind. A
// recording is replayed with its own seed and checked at every checkpoint.
//
// Exit codes: 0 done (every checkpoint matched), 1 a write failed during the
// run, 2 a usage, script, recording or output problem found before the run,
// 3 a checkpoint differed, 4 every checkpoint matched but the recording was
// cut short, 128 + the signal's number when stopped by Ctrl+C, SIGTERM or
// SIGHUP (the trace so far is kept whole).
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "command_line.h"
#include "frame_folder.h"
#include "platform/command_line/utf8_arguments.h"
#include "platform/files/data_folder.h"
#include "platform/files/standard_streams.h"
#include "platform/lifetime/termination.h"
#include "platform/log/log.h"
#include "platform/recording/asset_digest.h"
#include "platform/recording/recording.h"
#include "platform/settings/settings.h"
#include "replay_input.h"
#include "replay_session.h"
#include "trace_writer.h"

namespace {

constexpr int kExitRunFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitCheckpointDiffers = 3;
constexpr int kExitCutShort = 4;

int Fail(int code, const std::string& message) {
  std::cerr << "pellatine-replay: " << message << '\n';
  return code;
}

// Warnings about a recording made elsewhere: another version of the game,
// asset files that are not the ones it was played with.
void WarnAboutRecording(const Recording& recording) {
  if (recording.game_version != PELLATINE_VERSION)
    std::cerr << "pellatine-replay: warning: recorded by game version " << recording.game_version << ", this is "
              << PELLATINE_VERSION << '\n';
  const std::filesystem::path base = ChooseDataFolders(GatherFolderFacts()).asset_base;
  for (const RecordedAsset& asset : recording.assets) {
    const std::string difference = AssetDifference(asset, ResolveGamePath(base, asset.path));
    if (!difference.empty()) std::cerr << "pellatine-replay: warning: " << difference << '\n';
  }
}

// What a run stopped by a failed write leaves: which outputs hold less than
// they should.
std::string IncompleteOutputs(const ReplayOptions& options, const ReplayResult& result, bool trace_closed) {
  const std::string tick = std::to_string(result.ticks_run);
  std::string outputs;
  if (options.trace_path) {
    const std::string name =
        *options.trace_path == "-" ? "the trace on standard output" : "the trace file '" + *options.trace_path + "'";
    outputs += result.trace_failed || !trace_closed ? name + " (cut short before tick " + tick + ")"
                                                    : name + " (ticks 1 to " + tick + " only)";
  }
  if (options.frames_dir) {
    if (!outputs.empty()) outputs += ", ";
    outputs += "the frame folder '" + *options.frames_dir + "' (" +
               (result.frames_failed ? "no frame from tick " + tick + " on" : "frames up to tick " + tick + " only") +
               ")";
  }
  return outputs;
}

// The verdict on a recording's replay, and the exit code that goes with it.
int Verdict(const Recording& recording, const ReplayResult& result) {
  if (result.mismatch) {
    std::cerr << "pellatine-replay: DIFFERS: " << result.mismatch->Describe() << " (" << result.checkpoints_matched
              << " checkpoints before it matched)\n";
    return kExitCheckpointDiffers;
  }
  // With --ticks, only the checkpoints the run reached.
  std::size_t total = 0;
  for (const Checkpoint& checkpoint : recording.checkpoints) total += checkpoint.tick <= result.ticks_run ? 1 : 0;
  std::string cut;
  if (recording.incomplete_line != 0) {
    cut = "line " + std::to_string(recording.incomplete_line) + " is cut off";
  } else if (!recording.ended) {
    cut = "it has no end line";
  }
  if (result.checkpoints_matched < total) {
    std::cerr << "pellatine-replay: only " << result.checkpoints_matched << " of " << total
              << " checkpoints were reached\n";
    return kExitCheckpointDiffers;
  }
  std::cerr << "pellatine-replay: MATCHES: all " << total << " checkpoints match (" << result.ticks_run << " of "
            << recording.total_ticks << " ticks)\n";
  if (!cut.empty() && result.ticks_run >= recording.total_ticks) {
    std::cerr << "pellatine-replay: the recording was cut short after tick " << recording.total_ticks << " (" << cut
              << "): replayed up to there\n";
    return kExitCutShort;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool output_closed = KeepStandardStreamsTaken();  // before the first file is opened
  const std::vector<std::string> arguments = Utf8Arguments(argc, argv);
  std::string error;
  const std::optional<ReplayOptions> options = ParseCommandLine(arguments, error);
  if (!options) {
    std::cerr << "pellatine-replay: " << error << '\n' << UsageText();
    return kExitUsage;
  }
  if (options->help || options->version) {
    // Into a full disk or a closed output this fails, and says so by its exit.
    std::cout << (options->help ? UsageText() : VersionText()) << std::flush;
    return !output_closed && std::cout.good() && std::fflush(stdout) == 0 ? 0 : 1;
  }

  if (const auto clash = OutputClashingWithInput(*options)) return Fail(kExitUsage, *clash);
  if (const auto clash = OutputClashingWithLog(*options, GameLogPath(), "the game's log"))
    return Fail(kExitUsage, *clash);
  if (const auto clash = OutputClashingWithLog(*options, LogPathNamed(kReplayLogName), "the replay's own log"))
    return Fail(kExitUsage, *clash);

  // Until the input is read, a signal ends the program as it always does:
  // even an input that never comes (a pipe with no writer) cannot hold it.
  const std::optional<ReplayInput> input = LoadReplayInput(options->input_path, options->ticks.has_value(), error);
  if (!input) return Fail(kExitUsage, error);
  // From here Ctrl+C and SIGTERM end the run after the tick under way.
  const TerminationWatch termination;
  const InputScript* script = &input->script;
  if (input->recording && options->seed_given)
    return Fail(kExitUsage, "a recording carries its own seed: --seed is for scripts");
  if (input->recording && options->language)
    return Fail(kExitUsage, "a recording carries its own language: --language is for scripts");
  // The texts are drawn as the play was, or in the language asked for.
  const TextLanguage language =
      input->recording ? input->recording->language : options->language.value_or(TextLanguage::kJapanese);
  ChooseSettingsForThisRun([language](Settings& settings) { settings.language = language; });

  std::unique_ptr<TraceWriter> trace;
  if (options->trace_path) {
    trace = TraceWriter::Open(*options->trace_path, error);
    if (!trace) return Fail(kExitUsage, error);
  }
  if (options->frames_dir && !PrepareFrameFolder(*options->frames_dir, error)) return Fail(kExitUsage, error);

  ReplaySettings settings;
  settings.ticks = options->ticks.value_or(script->total_ticks);
  settings.seed = input->recording ? input->recording->seed : options->seed;
  if (input->recording) {
    settings.checkpoints = &input->recording->checkpoints;
    WarnAboutRecording(*input->recording);
  }
  settings.trace = trace.get();
  settings.frames_dir = options->frames_dir;
  settings.frame_every = options->frame_every;
  const ReplayResult result = RunReplay(*script, settings);

  if (!result.asset_warning.empty()) std::cerr << "pellatine-replay: warning: " << result.asset_warning << '\n';
  std::string close_error;
  const bool trace_closed = trace == nullptr || trace->Finish(close_error);
  const double rate = result.seconds > 0.0 ? static_cast<double>(result.ticks_run) / result.seconds : 0.0;
  const int signal = TerminationSignal();
  const std::string stopped = signal != 0            ? std::string(", stopped by ") + TerminationSignalName(signal)
                              : result.window_closed ? ", stopped: the game's window closed"
                                                     : "";
  std::fprintf(stderr, "pellatine-replay: %llu ticks in %.3f s (%.0f ticks per second)%s\n",
               static_cast<unsigned long long>(result.ticks_run), result.seconds, rate, stopped.c_str());

  if (!result.error.empty()) {
    return Fail(kExitRunFailed, result.error + " (stopped after tick " + std::to_string(result.ticks_run) +
                                    "); incomplete: " + IncompleteOutputs(*options, result, trace_closed));
  }
  if (!trace_closed) return Fail(kExitRunFailed, close_error + "; incomplete: the trace");
  if (signal != 0) return 128 + signal;
  return input->recording ? Verdict(*input->recording, result) : 0;
}
