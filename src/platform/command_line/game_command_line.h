// The game's command line, read before anything starts:
//   pellatine [--fullscreen | --windowed] [--scale N] [--language ja|en] [--no-record] [--replay RECORDING]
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
  OneRunSettings one_run;  // --fullscreen, --windowed, --scale, --language: this run only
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
// option, a missing value or a stray argument. "--replay=FILE",
// "--scale=N" and "--language=en" work too. A recording is replayed in its
// own language, so --language beside --replay is a mistake too.
std::optional<GameOptions> ParseGameCommandLine(const std::vector<std::string>& arguments, std::string& error);

// Whether PELLATINE_NO_RECORD turns recording off: yes for 1, true, yes or
// on; no when unset, empty, 0, false, no or off (in any case). Nothing for
// any other value: the game says so in its log and records.
std::optional<bool> RecordingOffInEnvironment(const char* value);

// A variable's value as the log shows it: in quotes, cut short, with bytes
// that are not printable ASCII as \xNN.
std::string ShownEnvironmentValue(const char* value);

// Whether this play is recorded, from --no-record and PELLATINE_NO_RECORD's
// value (null when unset), and the log's line about it: why not, or the
// value not understood; empty when there is nothing to say.
struct RecordingChoice {
  bool record = true;
  std::string note;
};
RecordingChoice ChooseRecording(bool no_record_option, const char* environment_value);
