// Display loss under X11, built where SDL has its X11 driver. The game links
// the libX11 that SDL loads for that driver, so the handlers set here are
// SDL's connection's; under another driver (Wayland, the dummy one) there
// is nothing to do.
#include "platform/lifetime/display_loss.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "platform/log/log.h"

namespace {

using ErrorHandler = int (*)(Display* display, XErrorEvent* error);

std::atomic<bool> window_destroyed{false};
// The connection the errors came on, to wait on at the end.
std::atomic<Display*> errors_display{nullptr};
// The game's window, whose destruction by another program is looked for.
Display* watched_display = nullptr;
Window watched_window = 0;
// SDL's own handler, which was there before: it hears every other error.
ErrorHandler earlier_handler = nullptr;

// The game has one window: a request naming a window or drawable that does
// not exist is about that one, destroyed by someone else. Once it is gone,
// what the game still asks of it (a last frame, the clean-up) fails the same
// way, and is let go.
int NoteDestroyedWindow(Display* display, XErrorEvent* error) {
  if (window_destroyed) return 0;
  if (error->error_code == BadWindow || error->error_code == BadDrawable) {
    errors_display = display;
    window_destroyed = true;
    return 0;
  }
  return earlier_handler != nullptr ? earlier_handler(display, error) : 0;
}

int EndOnLostDisplay(Display*) {
  LogError("the display connection was lost; the game ends at once");
  CloseLog();
  // Not exit(): its clean-up would talk to the dead display and hang.
  ::_exit(kExitDisplayLost);
}

}  // namespace

void EndAtOnceOnDisplayLoss(const char* video_driver) {
  if (video_driver == nullptr || std::strcmp(video_driver, "x11") != 0) return;
  // A write to a server that is gone must fail as an error Xlib hands to the
  // handler below; left at its default, SIGPIPE would end the game at once,
  // unlogged (exit 141).
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, nullptr);
  XSetIOErrorHandler(EndOnLostDisplay);
  const ErrorHandler earlier = XSetErrorHandler(NoteDestroyedWindow);
  if (earlier != NoteDestroyedWindow) earlier_handler = earlier;
}

void WatchForDestruction(SDL_Window* window) {
  watched_display = nullptr;
  if (window != nullptr) window_destroyed = false;  // a new window, not yet gone
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window != nullptr && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    watched_window = info.info.x11.window;
    watched_display = info.info.x11.display;
  }
}

bool WindowDestroyedElsewhere() {
  // The display tells each client that watches a window's structure (SDL
  // does) when it is destroyed. Looked for before each frame is drawn, that
  // notice keeps the GL driver from drawing for a window already gone:
  // Mesa's software rasteriser can then write into a buffer it has just let
  // go, and crash in its own threads.
  Display* display = watched_display;
  XEvent notice;
  if (!window_destroyed && display != nullptr &&
      XCheckTypedWindowEvent(display, watched_window, DestroyNotify, &notice)) {
    errors_display = display;
    window_destroyed = true;
  }
  return window_destroyed;
}

void SettleAfterWindowDestroyedElsewhere() {
  // Once: the connection closes when the video driver stops.
  Display* display = errors_display.exchange(nullptr);
  if (window_destroyed && display != nullptr) XSync(display, False);
}
