// The settings file's text, read and written with SimpleIni: an INI file of
// [sections] and "name = value" lines, with ";" or "#" comments. Reading
// takes every good value and names each line that is wrong; writing puts
// the settings into the text the file had, so the player's own lines and
// comments stay where they were.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/settings/settings.h"

struct SettingsRead {
  Settings settings;  // the defaults, with each good value of the file in place
  // One line each for what was wrong, in the file's order:
  // "line 4: window.scale 'big' is not auto or 1 to 8; auto is used".
  std::vector<std::string> problems;
};

// Reads the file's text (any bytes: nothing in it can stop the reading).
SettingsRead ReadSettingsText(std::string_view text);

// The text to write: `text` (the file as it was, or empty for a new one,
// which starts with a comment saying what the file is) with every setting
// the game knows at its value in `settings`. A setting already there keeps
// its place, its comment and its spelling when its value reads the same; a
// missing one is added with its comment. Lines the game does not know stay;
// a line that is no setting at all (no "=") is kept as a comment.
std::string WriteSettingsText(std::string_view text, const Settings& settings);
