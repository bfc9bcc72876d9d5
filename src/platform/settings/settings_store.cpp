// The settings in force and what the settings file keeps, and the one place
// that writes the file: when the player changes something, the file's text
// as it was read gets the new values and replaces the old file whole.
#include "platform/settings/settings_store.h"

#include <string>

#include "platform/log/log.h"
#include "platform/settings/settings_file.h"
#include "platform/settings/settings_table.h"

namespace {

struct Store {
  Settings in_force;
  Settings kept;  // the values the file gives (its good ones, else defaults)
  std::unique_ptr<SettingsStorage> storage;
  std::string text;              // the file's text as last read or written
  bool may_write = false;        // not over a file that could not be read
  bool told_of_failure = false;  // the log says once that changes are not kept
};

Store& TheStore() {
  static Store store;
  return store;
}

bool SameSettings(const Settings& a, const Settings& b) {
  for (const SettingEntry& entry : SettingsTable()) {
    if (entry.get(a) != entry.get(b)) return false;
  }
  return true;
}

void ReadKeptSettings(Store& store) {
  const std::string name = store.storage->Name();
  std::string why;
  switch (store.storage->Read(store.text, why)) {
    case SettingsStorage::Found::kNothing:
      LogLine("settings: " + name + " (not there yet: every setting at its default)");
      store.may_write = true;
      return;
    case SettingsStorage::Found::kUnreadable:
      LogLine("settings: " + name + " cannot be read (" + why + "); every setting takes its default");
      return;
    case SettingsStorage::Found::kNoPlace:
      LogLine("settings: " + name + "; every setting at its default, and changes last for this run only");
      store.told_of_failure = true;
      return;
    case SettingsStorage::Found::kText:
      break;
  }
  LogLine("settings: " + name);
  store.may_write = true;
  SettingsRead read = ReadSettingsText(store.text);
  for (const std::string& problem : read.problems) LogLine("settings: " + name + " " + problem);
  store.kept = read.settings;
}

// The one log line for changes the file cannot keep; the game plays on with
// them in memory.
void TellChangesAreNotKept(Store& store, const std::string& why) {
  if (store.told_of_failure) return;
  store.told_of_failure = true;
  LogLine("settings: " + store.storage->Name() + " " + why + "; changes last for this run only");
}

}  // namespace

void StartSettings(std::unique_ptr<SettingsStorage> storage, const OneRunSettings& one_run) {
  Store& store = TheStore();
  store = Store{};
  store.storage = std::move(storage);
  if (store.storage) ReadKeptSettings(store);
  store.in_force = store.kept;
  if (one_run.full_screen) store.in_force.full_screen = *one_run.full_screen;
  if (one_run.window_scale) store.in_force.window_scale = *one_run.window_scale;
}

const Settings& CurrentSettings() { return TheStore().in_force; }

void ChangeSettings(const std::function<void(Settings&)>& change) {
  Store& store = TheStore();
  Settings changed = store.in_force;
  change(changed);
  // Only what the change itself changed reaches the file: a one-run choice
  // left as it was stays out of it.
  Settings kept = store.kept;
  for (const SettingEntry& entry : SettingsTable()) {
    if (entry.get(changed) != entry.get(store.in_force)) entry.set(kept, entry.get(changed));
  }
  store.in_force = changed;
  if (SameSettings(kept, store.kept)) return;
  store.kept = kept;
  if (!store.storage) return;
  if (!store.may_write) {
    TellChangesAreNotKept(store, "could not be read, so it is not written over");
    return;
  }
  std::string text = WriteSettingsText(store.text, store.kept);
  std::string why;
  if (!store.storage->Write(text, why)) {
    TellChangesAreNotKept(store, "cannot be written (" + why + ")");
    return;
  }
  store.text = std::move(text);
}
