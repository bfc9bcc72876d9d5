// The settings folder under the XDG base directories (Linux).
#include <cstdlib>

#include "platform/settings/settings_place.h"

namespace {

// An unset variable and an empty one both come back as an empty string, since a std::string cannot
// be built from the null that getenv gives.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::filesystem::path XdgSettingsFolder(const std::string& xdg_config_home, const std::string& home) {
  const std::filesystem::path config(xdg_config_home);
  // A relative value such as "conf" is passed over as if unset, and the home folder is tried next.
  if (!config.empty() && config.is_absolute()) return (config / "pellatine").lexically_normal();
  const std::filesystem::path home_folder(home);
  if (!home_folder.empty() && home_folder.is_absolute())
    return (home_folder / ".config" / "pellatine").lexically_normal();
  // With neither folder absolute the path is empty, which ChooseSettingsFile passes on for a game
  // that is not portable.
  return {};
}

std::filesystem::path HomeSettingsFolder() {
  return XdgSettingsFolder(Environment("XDG_CONFIG_HOME"), Environment("HOME"));
}
