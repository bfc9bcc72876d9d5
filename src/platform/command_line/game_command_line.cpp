// Reading the game's few options; everything else is a usage error.
#include "platform/command_line/game_command_line.h"

#include <cstdio>
#include <string_view>

#include "platform/log/shown_text.h"
#include "platform/settings/settings_table.h"
#include "platform/text/language.h"

namespace {

// The value of `--name VALUE` or `--name=VALUE` at arguments[i] (moving i
// past it), nothing when the argument is another option, or an empty value
// with `error` set when it is missing.
std::optional<std::string> OptionValue(const std::vector<std::string>& arguments, std::size_t& i, std::string_view name,
                                       const char* missing, std::string& error) {
  const std::string& argument = arguments[i];
  std::string value;
  if (argument == name) {
    // The next argument is taken whatever it looks like, even when it starts with a dash. Moving i
    // here makes the loop in ParseGameCommandLine skip the value, so it isn't read again as an
    // option.
    if (i + 1 < arguments.size()) value = arguments[++i];
  } else if (argument.size() > name.size() && argument.compare(0, name.size(), name) == 0 &&
             argument[name.size()] == '=') {
    // For "--scale=2" the name is 7 characters long, the '=' stands at index 7 and the value
    // starts at 8, giving "2". A longer word such as "--scales" has no '=' there and counts as
    // another option.
    value = argument.substr(name.size() + 1);
  } else {
    return std::nullopt;
  }
  // A missing last argument, "--scale=" and an explicitly empty argument all end here alike.
  // Callers test for the empty value and stop, with `error` already filled in.
  if (value.empty()) error = missing;
  return value;
}

// --scale's value, read as the settings file reads the window's scale.
bool ReadScale(const std::string& value, OneRunSettings& one_run, std::string& error) {
  // The entry is used without a null test, so the settings table must keep a "scale" under
  // "window". GameHelpText relies on the same entry.
  const SettingEntry* scale = FindSetting("window", "scale");
  std::string why;
  const std::optional<int> number = ReadSettingValue(*scale, value, why);
  if (!number) {
    error = "--scale '" + value + "' " + why;
    return false;
  }
  // A repeated --scale replaces the earlier one, unlike --language and --replay, which are refused
  // the second time.
  one_run.window_scale = *number;
  return true;
}

// --fullscreen or --windowed, not both.
bool ReadWindowMode(bool full_screen, OneRunSettings& one_run, std::string& error) {
  // An unset full_screen differs from one set to false, so only a contradiction is refused:
  // --windowed twice passes, --windowed then --fullscreen does not.
  if (one_run.full_screen && *one_run.full_screen != full_screen) {
    error = "--fullscreen and --windowed cannot both be given";
    return false;
  }
  one_run.full_screen = full_screen;
  return true;
}

// --language's value: ja or en, once.
bool ReadLanguage(const std::string& value, OneRunSettings& one_run, std::string& error) {
  const std::optional<TextLanguage> language = LanguageFromCode(value);
  if (!language) {
    error = "--language wants ja or en, not '" + value + "'";
    return false;
  }
  // Refused even when both codes are the same. The value is checked first, so a bad second code
  // gets the message about the code.
  if (one_run.language) {
    error = "--language given twice";
    return false;
  }
  one_run.language = language;
  return true;
}

}  // namespace

std::string GameUsageText() {
  return "usage: pellatine [--fullscreen | --windowed] [--scale N] [--language ja|en] [--no-record]\n"
         "                 [--replay RECORDING]\n"
         "       pellatine --help | --version\n";
}

// PELLATINE_VERSION comes from the project's version in CMake.
std::string GameVersionText() { return "pellatine " PELLATINE_VERSION "\n"; }

// Reads from left to right and stops at the first mistake. --help and --version return at once, so
// "--help --bogus" still gives the help while "--bogus --help" is an error.
std::optional<GameOptions> ParseGameCommandLine(const std::vector<std::string>& arguments, std::string& error) {
  GameOptions options;
  bool options_ended = false;  // after "--", as every program's options end
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Only the first "--" is dropped. Anything after it, a second "--" included, is a stray
    // argument, so "--" is accepted only at the end.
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
    if (argument == "--fullscreen" || argument == "--windowed") {
      if (!ReadWindowMode(argument == "--fullscreen", options.one_run, error)) return std::nullopt;
      continue;
    }
    // The condition asks whether the argument was this option, not whether it had a value: nothing
    // moves on to the next test, while an empty value enters the block and ends the parse.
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
    if (const auto language = OptionValue(arguments, i, "--language", "option --language needs ja or en", error)) {
      if (language->empty() || !ReadLanguage(*language, options.one_run, error)) return std::nullopt;
      continue;
    }
    // rfind with position 0 can match only at the start, so this asks whether the argument begins
    // with a dash. A lone "-" and "--windowed=yes" both count as unknown options.
    error = argument.rfind("-", 0) == 0 ? "unknown option '" + argument + "'"
                                        : "unexpected argument '" + argument + "' (a recording goes after --replay)";
    return std::nullopt;
  }
  // Checked after the loop so that the two options clash in either order.
  if (options.one_run.language && options.replay_path) {
    error = "a recording is replayed in its own language: --language is for a play";
    return std::nullopt;
  }
  return options;
}

std::optional<bool> RecordingOffInEnvironment(const char* value) {
  // Must come before the string is built, since std::string cannot be made from a null pointer.
  if (value == nullptr) return false;
  std::string word(value);
  // Lowers ASCII letters only, whatever the locale, so "YES" matches "yes". Nothing is trimmed: "1
  // " with a trailing space matches neither list.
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
  // Appended, not "'" + ...: GCC 12 warns of a false overlap in that form.
  std::string shown(1, '\'');
  // An unset variable and an empty one both show as ''.
  shown += ShownText(value ? value : "");
  shown += '\'';
  return shown;
}

RecordingChoice ChooseRecording(bool no_record_option, const char* environment_value) {
  const std::optional<bool> off = RecordingOffInEnvironment(environment_value);
  // The option wins over the variable, so a value that is not understood goes unmentioned when
  // --no-record is given.
  if (no_record_option) return {false, "not recording this play: --no-record"};
  const std::string variable = "PELLATINE_NO_RECORD=" + ShownEnvironmentValue(environment_value);
  // `off` has three states. Comparing with true fails for an optional that holds nothing, and the
  // !off below asks whether it is empty, not whether it holds false.
  if (off == true) return {false, "not recording this play: " + variable};
  if (!off)
    return {true, variable + " is not a value that turns recording off (1, true, yes or on): recording this play"};
  // The defaults of RecordingChoice: record, with no note. This is reached when the variable is
  // unset or holds one of the values that leave recording on.
  return {};
}
