// The browser's frame loop: the page's only thread must never block, so
// instead of a loop whose flips sleep, the browser calls back once per
// frame it draws (requestAnimationFrame), and a tick runs in the callbacks
// where one is due (TickDue: on the 60 Hz clock, a tick every second
// refresh; none while the page is hidden or without focus). Its flips do
// not wait: the picture goes into the canvas, and the browser shows it with
// the frame it is drawing. A hidden page gets no callbacks at all.
#include <emscripten.h>

#include "platform/platform.h"
#include "platform/tick_due.h"

namespace {

bool (*game_tick)() = nullptr;
void (*game_after_last)() = nullptr;

void OnBrowserFrame() {
  if (!TickDue()) return;
  if (game_tick()) return;
  emscripten_cancel_main_loop();
  game_after_last();
}

}  // namespace

void RunTicks(bool (*tick)(), void (*after_last)()) {
  game_tick = tick;
  game_after_last = after_last;
  // 0 frames per second: at the browser's own refresh. Returns at once.
  emscripten_set_main_loop(OnBrowserFrame, 0, 0);
}
