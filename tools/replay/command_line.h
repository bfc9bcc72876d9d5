// The replay's command line:
//   pellatine-replay [--seed N] [--language ja|en] [--ticks N] [--trace FILE] [--frames DIR] [--every K] INPUT
// INPUT is a script or a play's recording.
//   pellatine-replay --help | --version
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/settings/settings.h"

struct ReplayOptions {
  std::uint32_t seed = 0;
  bool seed_given = false;                // a recording carries its own
  std::optional<TextLanguage> language;   // a recording carries its own too
  std::optional<std::uint64_t> ticks;     // the script's own length when unset
  std::optional<std::string> trace_path;  // "-" for standard output
  std::optional<std::string> frames_dir;
  std::uint64_t frame_every = 1;
  std::string input_path;
  bool help = false;     // --help: print the usage and do nothing else
  bool version = false;  // --version: print the version and do nothing else
};

// The usage text printed with --help and after a usage error.
std::string UsageText();

// The line printed with --version: the program and the game's version.
std::string VersionText();

// Parses the arguments after the program name. On a usage error returns
// nothing and sets `error` to one line saying what was wrong. Options take
// their value as the next argument or after '='; "--" ends the options.
std::optional<ReplayOptions> ParseCommandLine(const std::vector<std::string>& arguments, std::string& error);

// A trace or frame folder must not be a log: the game's (which the run
// would destroy) or the replay's own (re-created when the run starts, which
// would lose the trace or keep the log from being written). Returns why the
// options cannot be used with the log at `log`, called `whose` ("the game's
// log") in the message, or nothing.
std::optional<std::string> OutputClashingWithLog(const ReplayOptions& options, const std::filesystem::path& log,
                                                 const std::string& whose);

// No output may be the input, nor the other output: compared by what the
// names lead to (links, "..", another spelling, a second hard link), not
// only by the names. Returns why the options cannot be used, or nothing.
std::optional<std::string> OutputClashingWithInput(const ReplayOptions& options);
