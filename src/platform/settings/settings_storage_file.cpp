// The settings kept in a file: read the careful way assets are (a regular
// file only, opened without blocking, size capped) and replaced whole.
#include <cstdint>
#include <system_error>
#include <vector>

#include "platform/files/asset_file.h"
#include "platform/files/paths.h"
#include "platform/files/replace_file.h"
#include "platform/settings/settings_storage.h"

namespace {

class SettingsFile : public SettingsStorage {
 public:
  explicit SettingsFile(std::filesystem::path path) : path_(std::move(path)) {}

  std::string Name() const override { return AbsoluteForLog(path_).string(); }

  Found Read(std::string& text, std::string& why) override {
    std::vector<std::uint8_t> bytes;
    const AssetProblem problem = ReadAssetFile(path_, kLargestText, bytes);
    // A missing file is no failure: the store then takes the defaults and may write a first file.
    // Any other problem counts as unreadable, which keeps the store from writing over what is
    // there.
    if (problem == AssetProblem::kMissing) return Found::kNothing;
    if (problem != AssetProblem::kNone) {
      why = problem == AssetProblem::kTooLarge ? "larger than " + std::to_string(kLargestText / 1024) + " KB"
                                               : DescribeAssetProblem(problem);
      return Found::kUnreadable;
    }
    text.assign(bytes.begin(), bytes.end());
    return Found::kText;
  }

  bool Write(const std::string& text, std::string& why) override {
    std::error_code error;
    const std::filesystem::path folder = path_.parent_path();
    // create_directories also returns false when the folder already exists, so only false together
    // with an error is a failure. A path that is a bare file name has an empty parent and needs no
    // folder.
    if (!folder.empty() && !std::filesystem::create_directories(folder, error) && error) {
      why = "cannot make the folder " + folder.string() + ": " + error.message();
      return false;
    }
    // The folder has to exist by now; from here the replacing decides the result and is handed
    // `why` for its reason.
    return ReplaceFileContents(path_, text, why);
  }

 private:
  std::filesystem::path path_;
};

}  // namespace

std::unique_ptr<SettingsStorage> SettingsFileStorage(const std::filesystem::path& path) {
  return std::make_unique<SettingsFile>(path);
}
