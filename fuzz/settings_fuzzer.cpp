// The settings file: any bytes read as settings give values within their
// table's ranges and a problem line per fault; the text written from them
// reads back as exactly those settings with no new problem, and from the
// second writing on it no longer changes (a file rewritten at every change
// never grows or drifts; the first may still move a comment SimpleIni took
// for a section's onto the setting after it).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/settings/settings_file.h"
#include "platform/settings/settings_table.h"

namespace {

void CheckInRange(const Settings& settings) {
  for (const SettingEntry& entry : SettingsTable()) {
    std::string why;
    if (ReadSettingValue(entry, SettingValueText(entry, entry.get(settings)), why) != entry.get(settings)) std::abort();
  }
}

bool Same(const Settings& a, const Settings& b) {
  for (const SettingEntry& entry : SettingsTable()) {
    if (entry.get(a) != entry.get(b)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte picks which setting the player changes before the rewrite.
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const SettingsRead read = ReadSettingsText(text);
  CheckInRange(read.settings);
  for (const std::string& problem : read.problems) {
    if (problem.rfind("line ", 0) != 0 && problem.rfind("the file", 0) != 0) std::abort();
  }

  Settings changed = read.settings;
  const auto table = SettingsTable();
  const SettingEntry& entry = table[data[0] % table.size()];
  const int pick = data[0] / static_cast<int>(table.size());
  const int words = static_cast<int>(entry.words.size());
  if (pick < words || entry.lowest > entry.highest) {
    entry.set(changed, pick % words);
  } else {
    entry.set(changed, entry.lowest + pick % (entry.highest - entry.lowest + 1));
  }
  CheckInRange(changed);

  const std::string written = WriteSettingsText(text, changed);
  const SettingsRead again = ReadSettingsText(written);
  if (!Same(again.settings, changed)) std::abort();
  // Unknown settings stay, and stay problems; none may be added.
  if (again.problems.size() > read.problems.size()) std::abort();
  const std::string second = WriteSettingsText(written, changed);
  if (WriteSettingsText(second, changed) != second) std::abort();
  return 0;
}
