// Where screenshots go on Windows: the player's Pictures folder, wherever
// they moved it, in a folder of the game's own (Pictures\Pellatine).
#include <windows.h>
// After windows.h, which it needs:
#include <shlobj.h>

#include "platform/window/screenshots.h"

std::filesystem::path ScreenshotFolder() {
  PWSTR pictures = nullptr;
  std::filesystem::path folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Pictures, KF_FLAG_DEFAULT, nullptr, &pictures))) {
    folder = std::filesystem::path(pictures) / L"Pellatine";
  }
  CoTaskMemFree(pictures);
  return folder;
}
