// Where SDL has no X driver to ask (the fuzzers' SDL): the desktop at 1:1.
#include "platform/window/desktop_scale.h"

DesktopScale DesktopScaleOf(SDL_Window*) { return {1, "no desktop scale to ask for"}; }
