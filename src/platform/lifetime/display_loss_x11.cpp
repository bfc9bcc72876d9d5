// Display loss under X11. SDL loads libX11 itself at run time, so its
// handler hook is looked up in the copy SDL already loaded; with no X11
// (Wayland, the dummy driver) there is nothing to do.
#include "platform/lifetime/display_loss.h"

#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "platform/log/log.h"

namespace {

// Xlib's types, kept opaque: only the handler's shape matters here.
using IoErrorHandler = int (*)(void* display);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler handler);

int EndOnLostDisplay(void*) {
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
  void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (x11 == nullptr) return;
  if (void* symbol = ::dlsym(x11, "XSetIOErrorHandler")) {
    reinterpret_cast<SetIoErrorHandler>(symbol)(EndOnLostDisplay);
  } else {
    LogLine("cannot watch for the loss of the display: libX11 has no XSetIOErrorHandler");
  }
  // Drops only the reference taken here; SDL keeps its own.
  ::dlclose(x11);
}
