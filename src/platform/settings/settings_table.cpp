// The settings themselves, one entry each, in the order the file lists them.
#include "platform/settings/settings_table.h"

#include <array>
#include <charconv>

namespace {

constexpr std::array<const char*, 1> kAuto{"auto"};
// A word's place in its list is the value it stands for, so off is 0 and on is 1, as the switches'
// get and set expect.
constexpr std::array<const char*, 2> kSwitch{"off", "on"};
// These follow the order of FullScreenScaling, and kLanguages that of TextLanguage, because the
// table casts between index and enum. Reordering one without the other would change what a
// player's file means.
constexpr std::array<const char*, 3> kScalings{"auto", "whole", "sharp"};
constexpr std::array<const char*, 2> kLanguages{"ja", "en"};
constexpr std::array<const char*, 0> kNoWords{};

// The largest window scale the file accepts; the window takes the largest
// that fits the desktop when this is too large.
constexpr int kLargestScale = 8;

// After the words come the lowest number, the highest and the default. A lowest above the highest
// (1, 0) means the setting takes words only. Where words and numbers mix they must not overlap:
// window.scale has auto as 0 and its numbers start at 1. Volume has no words, as a first word
// would take the value 0 from it.
const std::array<SettingEntry, 6> kTable{{
    {"window", "scale", kAuto, 1, kLargestScale, 0,
     "The window's size: each of the game's pixels is shown as N x N pixels\n"
     "of the screen. auto follows the desktop's own scale; a number from 1 to 8\n"
     "asks for that size (lowered until the window fits). F10 steps through\n"
     "the sizes that fit.",
     [](const Settings& s) { return s.window_scale; }, [](Settings& s, int v) { s.window_scale = v; }},
    {"window", "full_screen", kSwitch, 1, 0, 0,
     "Start in full screen: on or off. F11 switches, and its choice is kept here.",
     [](const Settings& s) { return s.full_screen ? 1 : 0; }, [](Settings& s, int v) { s.full_screen = v != 0; }},
    {"window", "full_screen_scaling", kScalings, 1, 0, 0,
     "How full screen enlarges the picture. whole: by the largest whole\n"
     "number that fits, sharp and centred on black. sharp: to the screen's\n"
     "height, each pixel enlarged evenly and its edges smoothed. auto: whole\n"
     "while that fills three quarters of the screen's height, else sharp.",
     [](const Settings& s) { return static_cast<int>(s.full_screen_scaling); },
     [](Settings& s, int v) { s.full_screen_scaling = static_cast<FullScreenScaling>(v); }},
    {"text", "language", kLanguages, 1, 0, 0, "The language of the game's texts: ja (Japanese) or en (English).",
     [](const Settings& s) { return static_cast<int>(s.language); },
     [](Settings& s, int v) { s.language = static_cast<TextLanguage>(v); }},
    {"sound", "volume", kNoWords, 0, 100, 100, "The sound's volume, from 0 (silent) to 100 (full).",
     [](const Settings& s) { return s.volume; }, [](Settings& s, int v) { s.volume = v; }},
    {"sound", "mute", kSwitch, 1, 0, 0, "Mute the sound: on or off (the volume is kept for when it is off).",
     [](const Settings& s) { return s.mute ? 1 : 0; }, [](Settings& s, int v) { s.mute = v != 0; }},
}};

bool HasNumbers(const SettingEntry& entry) { return entry.lowest <= entry.highest; }

}  // namespace

// Only A to Z are folded, whatever the locale; other bytes, those of UTF-8 text included, must
// match exactly.
bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::span<const SettingEntry> SettingsTable() { return kTable; }

std::string SettingLabel(const SettingEntry& entry) { return std::string(entry.section) + "." + entry.name; }

// Words win over digits: window.scale 0 gives "auto" and 3 gives "3", while volume 0 gives "0" as
// it has no words. The range is not checked here, so a value outside it is written as plain
// digits.
std::string SettingValueText(const SettingEntry& entry, int value) {
  if (value >= 0 && static_cast<std::size_t>(value) < entry.words.size()) return entry.words[value];
  return std::to_string(value);
}

std::string SettingAllowedText(const SettingEntry& entry) {
  std::string text;
  // The number range counts as one more choice after the words, so window.scale gives "auto or 1
  // to 8" and full_screen_scaling "auto, whole or sharp".
  const std::size_t count = entry.words.size() + (HasNumbers(entry) ? 1 : 0);
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) text += i + 1 == count ? " or " : ", ";
    text += i < entry.words.size() ? std::string(entry.words[i])
                                   : std::to_string(entry.lowest) + " to " + std::to_string(entry.highest);
  }
  return text;
}

// Tries the words first, then a whole number. `why` is set only when nothing is returned, and is
// worded to follow the setting's name and value in ValueProblem.
std::optional<int> ReadSettingValue(const SettingEntry& entry, std::string_view text, std::string& why) {
  for (std::size_t i = 0; i < entry.words.size(); ++i) {
    if (SameWord(text, entry.words[i])) return static_cast<int>(i);
  }
  int number = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  // The number must use up the whole text, so "50%" is refused. One too large for an int still
  // counts as a number here, to be reported below as out of range.
  const bool is_number = !text.empty() && stop == end && error != std::errc::invalid_argument;
  if (!HasNumbers(entry) || !is_number) {
    why = text.empty() ? "has no value" : "is not " + SettingAllowedText(entry);
    return std::nullopt;
  }
  // The overflow needs its own test: from_chars leaves `number` at 0 then, which volume would
  // accept.
  if (error == std::errc::result_out_of_range || number < entry.lowest || number > entry.highest) {
    why = "is out of range (" + SettingAllowedText(entry) + ")";
    return std::nullopt;
  }
  return number;
}

// Matches without regard to case, as SameWord does. The pointer leads into the constant table and
// stays good for the whole run; null means the table has no such setting.
const SettingEntry* FindSetting(std::string_view section, std::string_view name) {
  for (const SettingEntry& entry : kTable) {
    if (SameWord(section, entry.section) && SameWord(name, entry.name)) return &entry;
  }
  return nullptr;
}
