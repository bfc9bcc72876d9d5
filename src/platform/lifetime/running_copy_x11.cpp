// The running copy's window to the front, under X: the window on the window
// manager's list whose process, on this machine, runs the same program file
// as this one, activated as a pager or task bar would (_NET_ACTIVE_WINDOW).
// Under Wayland the game's window is an XWayland one, so the request goes
// the same way; whether the compositor raises it or only marks it as asking
// for attention is its own choice.
#include "platform/lifetime/running_copy.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

// The 32-bit items of a window's property, or none.
std::vector<unsigned long> LongProperty(Display* display, Window window, Atom property, Atom type) {
  Atom actual_type = None;
  int actual_format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> items;
  if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actual_type, &actual_format, &count, &after,
                         &data) == Success &&
      data != nullptr && actual_format == 32) {
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    items.assign(values, values + count);
  }
  if (data) XFree(data);
  return items;
}

std::string HostName() {
  char name[256] = {};
  return gethostname(name, sizeof name - 1) == 0 ? std::string(name) : std::string();
}

bool OnThisMachine(Display* display, Window window, const std::string& host) {
  XTextProperty machine{};
  if (!XGetWMClientMachine(display, window, &machine) || machine.value == nullptr) return false;
  const bool same = host == reinterpret_cast<const char*>(machine.value);
  XFree(machine.value);
  return same;
}

// Whether process `pid` runs this very program file (another user's process
// cannot be looked into, and is not ours to raise).
bool RunsThisProgram(unsigned long pid) {
  if (pid == static_cast<unsigned long>(getpid())) return false;
  std::error_code error;
  return std::filesystem::equivalent("/proc/" + std::to_string(pid) + "/exe", "/proc/self/exe", error) && !error;
}

Window FindRunningCopy(Display* display) {
  const Window root = DefaultRootWindow(display);
  const Atom client_list = XInternAtom(display, "_NET_CLIENT_LIST", False);
  const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
  const std::string host = HostName();
  for (const unsigned long window : LongProperty(display, root, client_list, XA_WINDOW)) {
    const auto pid = LongProperty(display, window, pid_atom, XA_CARDINAL);
    if (pid.size() == 1 && OnThisMachine(display, window, host) && RunsThisProgram(pid[0])) return window;
  }
  return None;
}

// A window may go while it is looked at: Xlib's own answer to the error
// that follows would end this copy with a message of its own.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

void ShowRunningCopy() {
  const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (!display) return;
  const auto previous_handler = XSetErrorHandler(IgnoreError);
  struct RestoreHandler {
    decltype(previous_handler) handler;
    ~RestoreHandler() { XSetErrorHandler(handler); }
  } restore{previous_handler};
  const Window window = FindRunningCopy(display.get());
  if (window == None) return;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display.get(), "_NET_ACTIVE_WINDOW", False);
  event.xclient.format = 32;
  // Source 2, a pager's request: the player asked for the game by starting
  // it again, which a window manager's focus-stealing rules would otherwise
  // take for a program pushing itself forward.
  event.xclient.data.l[0] = 2;
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display.get(), DefaultRootWindow(display.get()), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
  XSync(display.get(), False);
}
