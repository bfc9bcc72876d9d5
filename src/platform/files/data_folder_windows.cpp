// The data folder's facts on Windows: the game is unzipped into a folder of
// its own, so pellatine.exe's folder is its data folder, and its log stays
// beside it unless that folder cannot be written (under Program Files, say);
// then it goes to the local application data folder.
#include "platform/files/data_folder.h"

#include <windows.h>
// After windows.h, which it needs:
#include <shlobj.h>

#include <string>

namespace {

namespace fs = std::filesystem;

// Whether a file can be made in `folder`: one is made and removed at once.
bool CanWriteIn(const fs::path& folder) {
  const fs::path probe = folder / (L".pellatine-write-probe-" + std::to_wstring(GetCurrentProcessId()));
  const HANDLE file =
      CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                  FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

fs::path LocalAppData() {
  PWSTR folder = nullptr;
  fs::path found;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &folder))) found = folder;
  CoTaskMemFree(folder);
  return found;
}

}  // namespace

void GatherHomeFolderFacts(FolderFacts& facts) {
  facts.log_beside_data = true;
  if (facts.installed_data && !facts.working_folder_has_assets)
    facts.data_folder_writable = CanWriteIn(*facts.installed_data);
  facts.local_app_data = LocalAppData();
}
