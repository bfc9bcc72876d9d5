// The game's command line, read before anything starts:
//   pellatine [--no-record] [--language ja|en] [--replay RECORDING]
//   pellatine --help | --version
// With no arguments the game starts as it always has.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/settings/settings.h"

struct GameOptions {
  bool help = false;
  bool version = false;
  bool no_record = false;
  std::optional<std::string> replay_path;
  std::optional<TextLanguage> language;  // for this run only
};

// The usage text printed by --help and, on standard error, after a mistake.
std::string GameUsageText();

// "pellatine <version>" and its newline.
std::string GameVersionText();

// Nothing, with one line saying what was wrong in `error`, for an unknown
// option, a missing value or a stray argument. "--replay=FILE" works too, as
// does "--language=en". A recording is replayed in its own language, so
// --language beside --replay is a mistake too.
std::optional<GameOptions> ParseGameCommandLine(const std::vector<std::string>& arguments, std::string& error);

// Whether the environment turns recording off: PELLATINE_NO_RECORD set to
// anything but "" or "0".
bool RecordingOffInEnvironment(const char* value);
