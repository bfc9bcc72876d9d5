// The player's settings as the rest of the platform reads them: what the
// window, the sound and the text operations follow. Where they come from
// (the settings file, this run's command-line options) and where they are
// written is the settings room's own business; everything else asks here.
#pragma once

#include <functional>
#include <string>
#include <vector>

// How full screen scales the picture: the largest whole number that fits,
// a sharp-bilinear fill of the height, or whole numbers while they fill
// three quarters of the height and sharp below that.
enum class FullScreenScaling { kAuto, kWhole, kSharp };

enum class TextLanguage { kJapanese, kEnglish };

// A line of the settings file's [keys]: an action's name and the keys named
// for it, as written. The window binds them, naming the line of any key it
// cannot take; the game never writes them.
struct KeyBindingLine {
  std::string action;
  std::string keys;
  int line = 0;
  bool operator==(const KeyBindingLine&) const = default;
};

struct Settings {
  int window_scale = 0;  // 0: follow the desktop's own scale; else 1, 2, ...
  bool full_screen = false;
  FullScreenScaling full_screen_scaling = FullScreenScaling::kAuto;
  TextLanguage language = TextLanguage::kJapanese;
  int volume = 100;  // 0 to 100
  bool mute = false;
  std::vector<KeyBindingLine> keys;
};

// The settings in force for this run.
const Settings& CurrentSettings();

// The player changed something (F11, the window-size key, ...): applies
// `change` to the settings in force and to what the file keeps, and writes
// the file. One-run choices from the command line are not written back.
void ChangeSettings(const std::function<void(Settings&)>& change);

// A choice for this run alone (--language, the language a replayed
// recording was played in): applies `choice` to the settings in force and
// never to what the file keeps.
void ChooseSettingsForThisRun(const std::function<void(Settings&)>& choice);

// A choice for this run alone (the language a replayed recording was played
// in, where no settings file is read): applies `choice` to the settings in
// force and never to what the file keeps.
void ChooseSettingsForThisRun(const std::function<void(Settings&)>& choice);
