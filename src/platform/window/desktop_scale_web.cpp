// In the browser the page's devicePixelRatio is the desktop's scale and the
// page's zoom together.
#include "platform/window/desktop_scale.h"

#include <emscripten/html5.h>

#include <string>

DesktopScale DesktopScaleOf(SDL_Window*) {
  const double ratio = emscripten_get_device_pixel_ratio();
  return {ratio, "devicePixelRatio " + std::to_string(ratio)};
}
