// The browser's settings: the page's localStorage, under one key, holds the
// text a settings file would (the player edits it in the browser's tools).
// A browser with storage turned off gives an unreadable store: the game
// plays on with the settings in memory.
#include <emscripten.h>

#include <vector>

#include "platform/settings/settings_storage.h"

namespace {

// Kept as written: clang-format would split JavaScript's operators.
// clang-format off
EM_JS(int, StoredSettingsLength, (), {
  try {
    const text = localStorage.getItem("pellatine.settings");
    return text === null ? -1 : lengthBytesUTF8(text);
  } catch (error) {
    return -2;
  }
});
EM_JS(void, CopyStoredSettings, (char* into, int size), {
  stringToUTF8(localStorage.getItem("pellatine.settings") || "", into, size);
});
EM_JS(int, StoreSettings, (const char* text), {
  try {
    localStorage.setItem("pellatine.settings", UTF8ToString(text));
    return 1;
  } catch (error) {
    return 0;
  }
});
// clang-format on

class PageSettings : public SettingsStorage {
 public:
  std::string Name() const override { return "the page's localStorage, key pellatine.settings"; }

  Found Read(std::string& text, std::string& why) override {
    const int length = StoredSettingsLength();
    if (length == -1) return Found::kNothing;
    if (length < 0) {
      why = "the browser keeps no storage for this page";
      return Found::kUnreadable;
    }
    if (static_cast<std::size_t>(length) > kLargestText) {
      why = "larger than " + std::to_string(kLargestText / 1024) + " KB";
      return Found::kUnreadable;
    }
    std::vector<char> bytes(static_cast<std::size_t>(length) + 1);
    CopyStoredSettings(bytes.data(), static_cast<int>(bytes.size()));
    text.assign(bytes.data(), static_cast<std::size_t>(length));
    return Found::kText;
  }

  bool Write(const std::string& text, std::string& why) override {
    if (StoreSettings(text.c_str())) return true;
    why = "the browser refused to store it (storage off or full)";
    return false;
  }
};

}  // namespace

std::unique_ptr<SettingsStorage> HomeSettingsStorage(const DataFolders&) { return std::make_unique<PageSettings>(); }
