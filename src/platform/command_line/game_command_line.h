// The game's command line, read before anything starts:
//   pellatine [--fullscreen | --windowed] [--scale N] [--no-record] [--replay RECORDING]
//   pellatine --help | --version
// With no arguments the game starts as it always has (with its settings).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/settings/settings_store.h"

struct GameOptions {
  bool help = false;
  bool version = false;
  bool no_record = false;
  std::optional<std::string> replay_path;
  OneRunSettings one_run;  // --fullscreen, --windowed, --scale: this run only
};

// The usage lines, printed on standard error after a mistake.
std::string GameUsageText();

// What --help prints: the usage, the options, the settings (from their
// table), the keys, and where this home keeps the game's files (found as
// the game would find them started here; game_help.cpp).
std::string GameHelpText();

// "pellatine <version>" and its newline.
std::string GameVersionText();

// Nothing, with one line saying what was wrong in `error`, for an unknown
// option, a missing value or a stray argument. "--replay=FILE" and
// "--scale=N" work too.
std::optional<GameOptions> ParseGameCommandLine(const std::vector<std::string>& arguments, std::string& error);

// Whether the environment turns recording off: PELLATINE_NO_RECORD set to
// anything but "" or "0".
bool RecordingOffInEnvironment(const char* value);
