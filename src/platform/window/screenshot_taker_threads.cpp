// Taking screenshots where there are threads: each is encoded and written on
// a thread of its own, so the game never waits for the disk.
#include <ctime>
#include <string>

#include "platform/log/log.h"
#include "platform/window/screenshots.h"

namespace fs = std::filesystem;

ScreenshotTaker::~ScreenshotTaker() {
  for (auto& writing : pending_) writing.wait();
}

void ScreenshotTaker::Take(const PixelBuffer& frame) {
  std::erase_if(pending_, [](const std::future<void>& writing) {
    return writing.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  });
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#if defined(_WIN32)
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  pending_.push_back(std::async(std::launch::async, [frame, local] {
    std::string why;
    const fs::path folder = ScreenshotFolder();
    const fs::path saved = folder.empty() ? fs::path() : SaveScreenshot(frame, folder, local, why);
    LogLine(saved.empty() ? "screenshot not saved: " + (folder.empty() ? std::string("no pictures folder") : why)
                          : "screenshot saved: " + saved.string());
  }));
}
