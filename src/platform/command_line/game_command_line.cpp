// Reading the game's few options; everything else is a usage error.
#include "platform/command_line/game_command_line.h"

#include <string_view>

#include "platform/settings/settings_table.h"

namespace {

// The value of `--name VALUE` or `--name=VALUE` at arguments[i] (moving i
// past it), nothing when the argument is another option, or an empty value
// with `error` set when it is missing.
std::optional<std::string> OptionValue(const std::vector<std::string>& arguments, std::size_t& i, std::string_view name,
                                       const char* missing, std::string& error) {
  const std::string& argument = arguments[i];
  std::string value;
  if (argument == name) {
    if (i + 1 < arguments.size()) value = arguments[++i];
  } else if (argument.size() > name.size() && argument.compare(0, name.size(), name) == 0 &&
             argument[name.size()] == '=') {
    value = argument.substr(name.size() + 1);
  } else {
    return std::nullopt;
  }
  if (value.empty()) error = missing;
  return value;
}

// --scale's value, read as the settings file reads the window's scale.
bool ReadScale(const std::string& value, OneRunSettings& one_run, std::string& error) {
  const SettingEntry* scale = FindSetting("window", "scale");
  std::string why;
  const std::optional<int> number = ReadSettingValue(*scale, value, why);
  if (!number) {
    error = "--scale '" + value + "' " + why;
    return false;
  }
  one_run.window_scale = *number;
  return true;
}

// --fullscreen or --windowed, not both.
bool ReadWindowMode(bool full_screen, OneRunSettings& one_run, std::string& error) {
  if (one_run.full_screen && *one_run.full_screen != full_screen) {
    error = "--fullscreen and --windowed cannot both be given";
    return false;
  }
  one_run.full_screen = full_screen;
  return true;
}

}  // namespace

std::string GameUsageText() {
  return "usage: pellatine [--fullscreen | --windowed] [--scale N] [--no-record] [--replay RECORDING]\n"
         "       pellatine --help | --version\n";
}

// PELLATINE_VERSION comes from the project's version in CMake.
std::string GameVersionText() { return "pellatine " PELLATINE_VERSION "\n"; }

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
    if (argument == "--fullscreen" || argument == "--windowed") {
      if (!ReadWindowMode(argument == "--fullscreen", options.one_run, error)) return std::nullopt;
      continue;
    }
    if (const auto scale =
            OptionValue(arguments, i, "--scale", "option --scale needs a size (auto or a number)", error)) {
      if (scale->empty() || !ReadScale(*scale, options.one_run, error)) return std::nullopt;
      continue;
    }
    if (const auto value = OptionValue(arguments, i, "--replay", "option --replay needs a recording", error)) {
      if (value->empty()) return std::nullopt;
      if (options.replay_path) {
        error = "--replay given twice";
        return std::nullopt;
      }
      options.replay_path = *value;
      continue;
    }
    error = argument.rfind("-", 0) == 0 ? "unknown option '" + argument + "'"
                                        : "unexpected argument '" + argument + "' (a recording goes after --replay)";
    return std::nullopt;
  }
  return options;
}

bool RecordingOffInEnvironment(const char* value) {
  return value != nullptr && value[0] != '\0' && std::string_view(value) != "0";
}
