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
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"
#include "frame_folder.h"
#include "input_script.h"
#include "platform/files/data_folder.h"
#include "platform/files/standard_streams.h"
#include "platform/lifetime/termination.h"
#include "platform/log/log.h"
#include "platform/recording/asset_digest.h"
#include "platform/recording/recording.h"
#include "replay_session.h"
#include "trace_writer.h"

namespace {

constexpr int kExitRunFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitCheckpointDiffers = 3;
constexpr int kExitCutShort = 4;

// What to replay: a script, or a recording (which also gives its keys as a
// script).
struct ReplayInput {
  InputScript script;
  std::optional<Recording> recording;
};

int Fail(int code, const std::string& message) {
  std::cerr << "pellatine-replay: " << message << '\n';
  return code;
}

// Reads the whole input, refusing a line longer than a script's as it goes:
// an input with no newline at all (/dev/zero) must not fill the memory.
// Returns the number of the line that was too long, or 0.
int ReadBounded(std::istream& in, std::string& text) {
  std::streambuf* const source = in.rdbuf();
  if (source == nullptr) return 0;
  int line = 1;
  std::size_t line_bytes = 0;
  for (int c = source->sbumpc(); c != std::char_traits<char>::eof(); c = source->sbumpc()) {
    text += static_cast<char>(c);
    if (c == '\n') {
      ++line;
      line_bytes = 0;
    } else if (++line_bytes > kMaxScriptLineBytes) {
      return line;
    }
  }
  return 0;
}

std::optional<ReplayInput> LoadInput(const std::string& path, std::string& error) {
  std::ifstream file;
  std::istream* in = &std::cin;
  if (path != "-") {
    file.open(path, std::ios::binary);
    if (!file.is_open()) {
      error = "cannot read the input '" + path + "'";
      return std::nullopt;
    }
    in = &file;
  }
  std::string text;
  if (const int long_line = ReadBounded(*in, text)) {
    error = path + ":" + std::to_string(long_line) + ": the line is longer than " +
            std::to_string(kMaxScriptLineBytes) + " bytes";
    return std::nullopt;
  }
  if (in->bad()) {
    error = "cannot read the input '" + path + "'";
    return std::nullopt;
  }
  std::istringstream reader(text);
  ReplayInput input;
  if (LooksLikeRecording(text)) {
    input.recording = ParseRecording(reader, error);
    if (!input.recording) {
      error = path + ": " + error;
      return std::nullopt;
    }
    for (const RecordedRun& run : input.recording->runs) input.script.segments.push_back({run.ticks, run.keys});
    input.script.total_ticks = input.recording->total_ticks;
    return input;
  }
  ScriptError script_error;
  auto script = ParseInputScript(reader, script_error);
  if (!script) {
    error = path + ":" + std::to_string(script_error.line) + ": " + script_error.reason;
    return std::nullopt;
  }
  input.script = std::move(*script);
  return input;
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
  // Ctrl+C and SIGTERM end the run after the tick under way.
  const TerminationWatch termination;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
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

  if (const auto clash = OutputClashingWithLog(*options, GameLogPath(), "the game's log"))
    return Fail(kExitUsage, *clash);
  if (const auto clash = OutputClashingWithLog(*options, LogPathNamed(kReplayLogName), "the replay's own log"))
    return Fail(kExitUsage, *clash);

  const std::optional<ReplayInput> input = LoadInput(options->input_path, error);
  if (!input) return Fail(kExitUsage, error);
  const InputScript* script = &input->script;
  if (input->recording && options->seed_given)
    return Fail(kExitUsage, "a recording carries its own seed: --seed is for scripts");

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

  if (!result.error.empty())
    return Fail(kExitRunFailed, result.error + " (stopped after tick " + std::to_string(result.ticks_run) + ")");
  if (!trace_closed) return Fail(kExitRunFailed, close_error);
  if (signal != 0) return 128 + signal;
  return input->recording ? Verdict(*input->recording, result) : 0;
}
