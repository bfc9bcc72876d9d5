// The settings folder on Windows: Pellatine in the roaming application data
// known folder (%APPDATA%), which follows the player to other machines.
#include <windows.h>
// After windows.h, which it needs:
#include <shlobj.h>

#include "platform/settings/settings_place.h"

std::filesystem::path HomeSettingsFolder() {
  PWSTR folder = nullptr;
  std::filesystem::path found;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &folder)))
    found = std::filesystem::path(folder) / L"Pellatine";
  CoTaskMemFree(folder);
  return found;
}
