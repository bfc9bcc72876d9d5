// Settings held in memory only, at their defaults until changed: the seam
// the settings file's reader and writer take over.
#include "platform/settings/settings.h"

namespace {

Settings& InForce() {
  static Settings settings;
  return settings;
}

}  // namespace

const Settings& CurrentSettings() { return InForce(); }

void ChangeSettings(const std::function<void(Settings&)>& change) { change(InForce()); }

void ChooseSettingsForThisRun(const std::function<void(Settings&)>& choice) { choice(InForce()); }
