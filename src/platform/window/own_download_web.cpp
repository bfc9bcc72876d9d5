// The page notes when the game offered a download (see
// screenshot_taker_web.cpp); a focus loss within a moment of it is the
// browser's download panel, not the player leaving.
#include "platform/window/own_download.h"

#include <emscripten.h>

// clang-format off
EM_JS(int, SinceOwnDownloadMs, (), {
  return Module.ownDownloadAt === undefined ? 1e9 : performance.now() - Module.ownDownloadAt;
});
// clang-format on

bool FocusLostToOwnDownload() { return SinceOwnDownloadMs() < 1500; }
