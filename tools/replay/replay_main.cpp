// pellatine-replay: plays a scripted run of the game with no window, as fast
// as the machine allows, and records what happened. Everything the run will
// write is checked before the first tick, so a bad script or an unwritable
// output never leaves half a trace behind.
//
// Exit codes: 0 done, 1 a write failed during the run, 2 a usage, script or
// output problem found before the run, 128 + the signal's number when
// stopped by Ctrl+C, SIGTERM or SIGHUP (the trace so far is kept whole).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "command_line.h"
#include "frame_folder.h"
#include "input_script.h"
#include "platform/files/data_folder.h"
#include "platform/lifetime/termination.h"
#include "platform/log/log.h"
#include "replay_session.h"
#include "trace_writer.h"

namespace {

constexpr int kExitRunFailed = 1;
constexpr int kExitUsage = 2;

int Fail(int code, const std::string& message) {
  std::cerr << "pellatine-replay: " << message << '\n';
  return code;
}

std::optional<InputScript> LoadScript(const std::string& path, std::string& error) {
  std::ifstream file;
  std::istream* in = &std::cin;
  if (path != "-") {
    file.open(path, std::ios::binary);
    if (!file.is_open()) {
      error = "cannot read the input script '" + path + "'";
      return std::nullopt;
    }
    in = &file;
  }
  ScriptError script_error;
  auto script = ParseInputScript(*in, script_error);
  if (!script) error = path + ":" + std::to_string(script_error.line) + ": " + script_error.reason;
  return script;
}

}  // namespace

int main(int argc, char** argv) {
  // Ctrl+C and SIGTERM end the run after the tick under way.
  const TerminationWatch termination;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string error;
  const std::optional<ReplayOptions> options = ParseCommandLine(arguments, error);
  if (!options) {
    std::cerr << "pellatine-replay: " << error << '\n' << UsageText();
    return kExitUsage;
  }
  if (options->help) {
    std::cout << UsageText();
    return 0;
  }
  if (options->version) {
    std::cout << VersionText();
    return 0;
  }

  if (const auto clash = OutputClashingWithLog(*options, GameLogPath())) return Fail(kExitUsage, *clash);

  const std::optional<InputScript> script = LoadScript(options->input_path, error);
  if (!script) return Fail(kExitUsage, error);

  std::unique_ptr<TraceWriter> trace;
  if (options->trace_path) {
    trace = TraceWriter::Open(*options->trace_path, error);
    if (!trace) return Fail(kExitUsage, error);
  }
  if (options->frames_dir && !PrepareFrameFolder(*options->frames_dir, error)) return Fail(kExitUsage, error);

  ReplaySettings settings;
  settings.ticks = options->ticks.value_or(script->total_ticks);
  settings.seed = options->seed;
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
  return signal != 0 ? 128 + signal : 0;
}
