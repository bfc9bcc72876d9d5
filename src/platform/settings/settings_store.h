// Starting the player's settings for a run: read from where this home keeps
// them, this run's command-line choices laid over them. The settings in
// force (CurrentSettings) are the file's with those choices; the file keeps
// only what the player changes while playing (ChangeSettings), written then
// and never at a start.
#pragma once

#include <memory>
#include <optional>

#include "platform/settings/settings.h"
#include "platform/settings/settings_storage.h"

// Choices for one run, from the command line: never written back.
struct OneRunSettings {
  std::optional<bool> full_screen;  // --fullscreen, --windowed
  std::optional<int> window_scale;  // --scale N (0: auto)
};

// Reads the settings kept in `storage`, naming in the log where they are
// kept and each line that was wrong (that setting takes its default, the
// others apply), then lays `one_run` over them. With a null storage (tests,
// replays) every setting is at its default, nothing is read or written and
// nothing is logged.
void StartSettings(std::unique_ptr<SettingsStorage> storage, const OneRunSettings& one_run);
