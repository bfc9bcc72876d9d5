// The settings of the homes that keep them in a file (Linux, Windows).
#include "platform/settings/settings_place.h"
#include "platform/settings/settings_storage.h"

namespace {

// An installed game with no home folder keeps its settings nowhere.
class NoPlace : public SettingsStorage {
 public:
  std::string Name() const override { return "nowhere to keep them (no home folder)"; }
  Found Read(std::string&, std::string&) override { return Found::kNoPlace; }
  bool Write(const std::string&, std::string& why) override {
    why = "no home folder";
    return false;
  }
};

}  // namespace

std::unique_ptr<SettingsStorage> HomeSettingsStorage(const DataFolders& folders) {
  const std::filesystem::path file = ChooseSettingsFile(folders, HomeSettingsFolder());
  if (file.empty()) return std::make_unique<NoPlace>();
  return SettingsFileStorage(file);
}
