// Reading the game's few options; everything else is a usage error.
#include "platform/command_line/game_command_line.h"

#include <cstdio>
#include <string_view>

std::string GameUsageText() {
  return "usage: pellatine [--no-record] [--replay RECORDING]\n"
         "       pellatine --help | --version\n"
         "  --replay RECORDING  play a recording back in the window (keys are ignored)\n"
         "  --no-record         do not record this play (as does PELLATINE_NO_RECORD=1)\n"
         "  --help              print this and end\n"
         "  --version           print the version and end\n"
         "Every play is recorded beside the log; see pellatine(6).\n";
}

// PELLATINE_VERSION comes from the project's version in CMake.
std::string GameVersionText() { return "pellatine " PELLATINE_VERSION "\n"; }

std::optional<GameOptions> ParseGameCommandLine(const std::vector<std::string>& arguments, std::string& error) {
  GameOptions options;
  bool options_ended = false;  // after "--", as every program's options end
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--" && !options_ended) {
      options_ended = true;
      continue;
    }
    if (options_ended) {
      error = "unexpected argument '" + argument + "' (the game takes no arguments after its options)";
      return std::nullopt;
    }
    if (argument == "--help" || argument == "-h") {
      options.help = true;
      return options;
    }
    if (argument == "--version") {
      options.version = true;
      return options;
    }
    if (argument == "--no-record") {
      options.no_record = true;
      continue;
    }
    if (argument == "--replay" || argument.rfind("--replay=", 0) == 0) {
      std::string value;
      if (argument == "--replay") {
        if (i + 1 >= arguments.size()) {
          error = "option --replay needs a recording";
          return std::nullopt;
        }
        value = arguments[++i];
      } else {
        value = argument.substr(std::string_view("--replay=").size());
      }
      if (value.empty()) {
        error = "option --replay needs a recording";
        return std::nullopt;
      }
      if (options.replay_path) {
        error = "--replay given twice";
        return std::nullopt;
      }
      options.replay_path = value;
      continue;
    }
    error = argument.rfind("-", 0) == 0 ? "unknown option '" + argument + "'"
                                        : "unexpected argument '" + argument + "' (a recording goes after --replay)";
    return std::nullopt;
  }
  return options;
}

std::optional<bool> RecordingOffInEnvironment(const char* value) {
  if (value == nullptr) return false;
  std::string word(value);
  for (char& c : word) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  for (const char* off : {"1", "true", "yes", "on"}) {
    if (word == off) return true;
  }
  for (const char* on : {"", "0", "false", "no", "off"}) {
    if (word == on) return false;
  }
  return std::nullopt;
}

std::string ShownEnvironmentValue(const char* value) {
  constexpr std::size_t kMostShown = 40;
  std::string shown = "'";
  for (const char* c = value; c && *c; ++c) {
    if (shown.size() > kMostShown) {
      shown += "...";
      break;
    }
    const auto byte = static_cast<unsigned char>(*c);
    if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
      shown += *c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    }
  }
  return shown + "'";
}

RecordingChoice ChooseRecording(bool no_record_option, const char* environment_value) {
  const std::optional<bool> off = RecordingOffInEnvironment(environment_value);
  if (no_record_option) return {false, "not recording this play: --no-record"};
  const std::string variable = "PELLATINE_NO_RECORD=" + ShownEnvironmentValue(environment_value);
  if (off == true) return {false, "not recording this play: " + variable};
  if (!off)
    return {true, variable + " is not a value that turns recording off (1, true, yes or on): recording this play"};
  return {};
}
