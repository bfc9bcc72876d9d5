#!/usr/bin/env python3
"""A window manager that never shows a window: it takes the root window's substructure redirect, so every
client's map request comes to it, and ignores them all. Prints "ready" once it holds the redirect, then
waits to be stopped. Talks to the X server through libX11 itself, so it needs nothing installed beyond it."""

import ctypes
import ctypes.util
import signal
import sys

SUBSTRUCTURE_REDIRECT_MASK = 1 << 20


def main():
    xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    display = xlib.XOpenDisplay(None)
    if not display:
        print("silent_manager: cannot open the display", file=sys.stderr)
        return 1
    xlib.XSelectInput(display, xlib.XDefaultRootWindow(display), SUBSTRUCTURE_REDIRECT_MASK)
    xlib.XSync(display, 0)  # a second manager would get BadAccess here and Xlib would end us
    print("ready", flush=True)
    signal.signal(signal.SIGTERM, lambda _signal, _frame: sys.exit(0))
    while True:
        signal.pause()  # the map requests pile up unread: no window is ever shown


if __name__ == "__main__":
    sys.exit(main())
