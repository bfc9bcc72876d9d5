// Screenshots in the browser: no pictures folder to write into, so the
// frame goes out as the browser's own download, a PNG named as a desktop
// screenshot is. Encoding 640 × 480 takes a few milliseconds, once per F12.
#include <emscripten.h>

#include <ctime>
#include <string>

#include "platform/drawing/png_writer.h"
#include "platform/log/log.h"
#include "platform/window/local_time.h"
#include "platform/window/screenshots.h"

namespace {

// A link to the bytes, clicked: the browser saves the file (or asks where).
// Kept as written: clang-format would split "=>" and the C preprocessor
// then hands the browser "= >".
// clang-format off
EM_JS(void, OfferDownload, (const char* name, const std::uint8_t* bytes, int size), {
  Module.ownDownloadAt = performance.now();  // see own_download_web.cpp
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([HEAPU8.slice(bytes, bytes + size)], {type: "image/png"}));
  link.download = UTF8ToString(name);
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(function() { URL.revokeObjectURL(link.href); }, 60000);
});
// clang-format on

}  // namespace

// No threads here: each screenshot is offered at once, so none is ever in
// flight and the saver is not used.
struct ScreenshotTaker::InFlight {};
ScreenshotTaker::ScreenshotTaker(Saver saver) : saver_(std::move(saver)) {}
ScreenshotTaker::~ScreenshotTaker() = default;

void ScreenshotTaker::Take(const PixelBuffer& frame) {
  const std::time_t now = std::time(nullptr);
  const std::string name = ScreenshotName(LocalTime(now), 1);
  const std::vector<std::uint8_t> png = EncodePng(frame.width, frame.height, frame.pixels);
  OfferDownload(name.c_str(), png.data(), static_cast<int>(png.size()));
  LogLine("screenshot offered as a download: " + name);
}
