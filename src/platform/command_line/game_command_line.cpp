// Reading the game's few options; everything else is a usage error.
#include "platform/command_line/game_command_line.h"

#include <string_view>

#include "platform/text/language.h"

std::string GameUsageText() {
  return "usage: pellatine [--no-record] [--language ja|en] [--replay RECORDING]\n"
         "       pellatine --help | --version\n"
         "  --replay RECORDING  play a recording back in the window (keys are ignored)\n"
         "  --no-record         do not record this play (as does PELLATINE_NO_RECORD=1)\n"
         "  --language ja|en    draw the texts in Japanese (the game's own) or English, for this run\n"
         "  --help              print this and end\n"
         "  --version           print the version and end\n"
         "Every play is recorded beside the log; see pellatine(6).\n";
}

// PELLATINE_VERSION comes from the project's version in CMake.
std::string GameVersionText() { return "pellatine " PELLATINE_VERSION "\n"; }

namespace {

// "--language CODE" or "--language=CODE" at arguments[i], moving i past it.
bool ReadLanguage(const std::vector<std::string>& arguments, std::size_t& i, GameOptions& options, std::string& error) {
  std::string value;
  if (arguments[i] == "--language") {
    if (i + 1 >= arguments.size()) {
      error = "option --language needs ja or en";
      return false;
    }
    value = arguments[++i];
  } else {
    value = arguments[i].substr(std::string_view("--language=").size());
  }
  const std::optional<TextLanguage> language = LanguageFromCode(value);
  if (!language) {
    error = "--language wants ja or en, not '" + value + "'";
    return false;
  }
  if (options.language) {
    error = "--language given twice";
    return false;
  }
  options.language = language;
  return true;
}

}  // namespace

std::optional<GameOptions> ParseGameCommandLine(const std::vector<std::string>& arguments, std::string& error) {
  GameOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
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
    if (argument == "--language" || argument.rfind("--language=", 0) == 0) {
      if (!ReadLanguage(arguments, i, options, error)) return std::nullopt;
      continue;
    }
    error = argument.rfind("-", 0) == 0 ? "unknown option '" + argument + "'"
                                        : "unexpected argument '" + argument + "' (a recording goes after --replay)";
    return std::nullopt;
  }
  if (options.language && options.replay_path) {
    error = "a recording is replayed in its own language: --language is for a play";
    return std::nullopt;
  }
  return options;
}

bool RecordingOffInEnvironment(const char* value) {
  return value != nullptr && value[0] != '\0' && std::string_view(value) != "0";
}
