// The browser's frame loop: the page's only thread must never block, so
// instead of a loop whose flips sleep, the loop is a browser timer that
// runs a tick when one is due (TickDue: on the 60 Hz clock, a tick every
// second refresh, its keys read just in time for its first flip, as the
// desktop reads them; none while the page is hidden or without focus) and
// sets itself again for when the next is due. The flips do not wait: the
// picture goes into the canvas at once, and the browser shows it with the
// next frame it draws.
//
// A timer rather than the browser's frame callbacks (requestAnimationFrame):
// those come at every refresh, twice per tick, and in headless Chromium
// without a GPU the page's frame work on each cost about 7 % of a core.
#include <emscripten.h>

#include "platform/platform.h"
#include "platform/tick_due.h"

namespace {

bool (*game_tick)() = nullptr;
void (*game_after_last)() = nullptr;

void OnTimer(void*) {
  if (TickDue() && !game_tick()) {
    game_after_last();
    return;
  }
  emscripten_async_call(OnTimer, nullptr, MillisecondsUntilTickDue());
}

}  // namespace

void RunTicks(bool (*tick)(), void (*after_last)()) {
  game_tick = tick;
  game_after_last = after_last;
  // Returns at once: the first call comes as soon as the page is free.
  emscripten_async_call(OnTimer, nullptr, 0);
}
