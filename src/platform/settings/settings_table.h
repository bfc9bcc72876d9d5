// The one table of the player's settings: each one's section and name in the
// settings file, the values it takes, its default and the comment written
// above it. The file's reader and writer, --help's list and the manual
// page's list (checked against --help) all come from here, so a setting is
// declared once. Key bindings are to come as entries of a section of their
// own ("[keys]"), read and written by the same code.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/settings/settings.h"

struct SettingEntry {
  const char* section;  // "window" for [window]
  const char* name;     // the key within it
  // The words the setting takes, for the values 0, 1, ... in order; whole
  // numbers from `lowest` to `highest` come after them (none when lowest >
  // highest). "auto" or 1 to 8: words {"auto"}, 1 to 8.
  std::span<const char* const> words;
  int lowest;
  int highest;
  int default_value;
  const char* comment;  // one or more lines, without the leading "; "
  int (*get)(const Settings& settings);
  void (*set)(Settings& settings, int value);
};

std::span<const SettingEntry> SettingsTable();

// "window.scale", as --help and the log name a setting.
std::string SettingLabel(const SettingEntry& entry);

// How the file writes `value`: a word, or the number.
std::string SettingValueText(const SettingEntry& entry, int value);

// "auto or 1 to 8", "on or off", "auto, whole or sharp", "0 to 100".
std::string SettingAllowedText(const SettingEntry& entry);

// The value `text` names (words in any case, numbers in decimal), or
// nothing with `why` saying what is wrong ("is out of range", ...).
std::optional<int> ReadSettingValue(const SettingEntry& entry, std::string_view text, std::string& why);

// Whether two names are the same in any case, as the settings file reads
// its sections, names and words.
bool SameWord(std::string_view a, std::string_view b);

// The entry of [section] name (in any case), or null for a setting the game
// does not know.
const SettingEntry* FindSetting(std::string_view section, std::string_view name);
