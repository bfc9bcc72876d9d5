// The running copy's window to the front, on Windows: the top-level window
// of SDL's window class whose process runs the same program file as this
// one. A process just started by the player may take the foreground.
#include "platform/lifetime/running_copy.h"

#include <windows.h>

#include <string>

namespace {

std::wstring ProgramOf(HANDLE process) {
  wchar_t path[MAX_PATH * 4];
  DWORD size = static_cast<DWORD>(std::size(path));
  return QueryFullProcessImageNameW(process, 0, path, &size) ? std::wstring(path, size) : std::wstring();
}

struct Search {
  std::wstring program;  // this copy's own program file
  DWORD own_process = 0;
  HWND found = nullptr;
};

BOOL CALLBACK Consider(HWND window, LPARAM context) {
  auto& search = *reinterpret_cast<Search*>(context);
  wchar_t window_class[16] = {};
  if (!IsWindowVisible(window) || GetClassNameW(window, window_class, 16) == 0 ||
      std::wstring(window_class) != L"SDL_app") {
    return TRUE;
  }
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  if (process_id == search.own_process) return TRUE;
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id);
  if (!process) return TRUE;
  const bool same_program =
      CompareStringOrdinal(ProgramOf(process).c_str(), -1, search.program.c_str(), -1, TRUE) == CSTR_EQUAL;
  CloseHandle(process);
  if (!same_program) return TRUE;
  search.found = window;
  return FALSE;
}

}  // namespace

void ShowRunningCopy() {
  Search search;
  search.program = ProgramOf(GetCurrentProcess());
  search.own_process = GetCurrentProcessId();
  if (search.program.empty()) return;
  EnumWindows(&Consider, reinterpret_cast<LPARAM>(&search));
  if (!search.found) return;
  if (IsIconic(search.found)) ShowWindow(search.found, SW_RESTORE);
  SetForegroundWindow(search.found);
}
