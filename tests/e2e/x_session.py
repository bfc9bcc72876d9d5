"""A private X display for the end-to-end checks: Xvfb, openbox, and every process started on it.

Everything started here is remembered by process id and stopped by that id when the
session ends, whatever happened in between.
"""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import time

PR_SET_PDEATHSIG = 1


def _end_with_the_driver():
    """Runs in each child before exec: if the driver is killed outright, the child gets SIGTERM."""
    try:
        ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)
    except (OSError, AttributeError):
        pass  # not Linux: atexit and the finally blocks still stop everything

REQUIRED_TOOLS = {
    "Xvfb": "xvfb",
    "openbox": "openbox",
    "xdotool": "xdotool",
    "xwininfo": "x11-utils",
    "xprop": "x11-utils",
    "xmessage": "x11-utils",
    "import": "imagemagick",
    "wmctrl": "wmctrl",
}


def missing_tools():
    """Packages to install for each tool not on PATH, as 'tool (package)'."""
    return [f"{tool} (Debian package {package})" for tool, package in REQUIRED_TOOLS.items()
            if shutil.which(tool) is None]


class XSession:
    SCREEN = "1920x1080x24"  # full screen shows the picture at x2 on it
    PROBE_TITLE = "pellatine-e2e-probe"

    def __init__(self, scratch, screen=None):
        self.scratch = scratch
        self.screen = screen or self.SCREEN
        self.display = None
        self._started = []  # Popen objects, stopped in reverse order
        self.waited_for_manager = None  # seconds until openbox framed the probe window
        self.managed = False  # a window manager runs on the display

    # --- processes -------------------------------------------------------

    def spawn(self, argv, **kwargs):
        """Starts a process on this display and remembers it for stopping."""
        env = dict(kwargs.pop("env", None) or os.environ)
        if self.display:
            env["DISPLAY"] = self.display
        kwargs.setdefault("stdout", subprocess.DEVNULL)
        kwargs.setdefault("stderr", subprocess.DEVNULL)
        process = subprocess.Popen(argv, env=env, preexec_fn=_end_with_the_driver, **kwargs)
        self._started.append(process)
        return process

    def stop(self, process, grace=2.0):
        """Stops one process we started, by its id: TERM, then KILL if it lingers."""
        if process.poll() is None:
            try:
                os.kill(process.pid, signal.SIGTERM)
                process.wait(timeout=grace)
            except subprocess.TimeoutExpired:
                os.kill(process.pid, signal.SIGKILL)
                process.wait(timeout=grace)
            except ProcessLookupError:
                pass
        if process in self._started:
            self._started.remove(process)

    def stop_all(self):
        for process in reversed(list(self._started)):
            try:
                self.stop(process)
            except Exception as error:  # keep stopping the others
                print(f"e2e: could not stop process {process.pid}: {error}")

    def run(self, argv, timeout=10, check=False):
        """Runs a short X client to completion; returns (exit code, stdout bytes)."""
        env = dict(os.environ, DISPLAY=self.display)
        done = subprocess.run(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
        if check and done.returncode != 0:
            raise RuntimeError(f"{' '.join(argv)} failed ({done.returncode}): {done.stderr.decode(errors='replace')}")
        return done.returncode, done.stdout

    def text(self, argv, timeout=10):
        """Runs a short X client that must succeed; returns its stdout as text."""
        return self.run(argv, timeout=timeout, check=True)[1].decode(errors="replace")

    # --- the server and the window manager -----------------------------

    def start(self):
        self._start_xvfb()
        self._start_openbox()
        self.managed = True

    def start_without_manager(self):
        """The server alone: windows map as they ask, and nothing can make one full screen for them."""
        self._start_xvfb()
        self.managed = False

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        try:
            server = self.spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen, "-noreset",
                                 "-nolisten", "tcp"], pass_fds=(write_end,))
            os.close(write_end)
            write_end = None
            number = b""
            deadline = time.monotonic() + 15
            while not number.endswith(b"\n"):
                if time.monotonic() > deadline or server.poll() is not None:
                    raise RuntimeError("Xvfb did not start (no display number reported)")
                chunk = os.read(read_end, 16)
                if not chunk:
                    raise RuntimeError("Xvfb closed its display pipe without a display number")
                number += chunk
            self.display = ":" + number.decode().strip()
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)

    def _start_openbox(self):
        config = os.path.join(self.scratch, "openbox-home")
        os.makedirs(config, exist_ok=True)
        # A home of its own so no user configuration changes what the checks see.
        env = dict(os.environ, HOME=config, XDG_CONFIG_HOME=config)
        manager = self.spawn(["openbox", "--sm-disable"], env=env)
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            if manager.poll() is not None:
                raise RuntimeError(f"openbox exited at start with code {manager.returncode}")
            code, out = self.run(["wmctrl", "-m"])
            if code == 0 and b"Openbox" in out:
                break
            time.sleep(0.1)
        else:
            raise RuntimeError("openbox did not come up within 15 s (wmctrl -m never named it)")
        self.waited_for_manager = self._wait_until_windows_are_managed()

    def open_message_window(self, title, text, timeout):
        """Opens an xmessage window at the top left; returns its process and its window id, or None
        for the window if it did not show within `timeout` seconds. xmessage sets no _NET_WM_PID, so
        the window is found by `title`, which should be the display's only one of that name."""
        process = self.spawn(["xmessage", "-geometry", "+0+0", "-title", title, text])
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            code, out = self.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"])
            if code == 0 and out.split():
                return process, out.split()[0].decode()
            time.sleep(0.1)
        return process, None

    def _wait_until_windows_are_managed(self, timeout=60):
        """Maps a probe window of our own and waits until the window manager has framed it; returns the seconds.

        Naming itself is not managing: on a fresh system openbox first rebuilds the font cache, and a window
        mapped in that gap waits (a game's SDL window, until its own time limit)."""
        began = time.monotonic()
        probe = self.spawn(["xmessage", "-title", self.PROBE_TITLE, "probe"])
        try:
            while time.monotonic() < began + timeout:
                if probe.poll() is not None:
                    raise RuntimeError(f"the probe window's xmessage exited with code {probe.returncode}")
                code, out = self.run(["xdotool", "search", "--onlyvisible", "--name", f"^{self.PROBE_TITLE}$"])
                if code == 0 and any(self._framed(window.decode()) for window in out.split()):
                    return time.monotonic() - began
                time.sleep(0.1)
            raise RuntimeError(f"openbox did not frame a probe window within {timeout} s")
        finally:
            self.stop(probe)

    def _framed(self, window):
        """True once a window manager has put the window in a frame of its own (its parent is not the root)."""
        code, out = self.run(["xwininfo", "-tree", "-id", window])
        root = re.search(rb"Root window id: (0x[0-9a-f]+)", out)
        parent = re.search(rb"Parent window id: (0x[0-9a-f]+)", out)
        return code == 0 and root is not None and parent is not None and parent.group(1) != root.group(1)

    def start_with_silent_manager(self):
        """The server with a window manager that takes every map request and never shows a window."""
        self._start_xvfb()
        manager = self.spawn([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                           "silent_manager.py")], stdout=subprocess.PIPE)
        if manager.stdout.readline().strip() != b"ready":
            raise RuntimeError(f"the silent window manager did not start (exit {manager.poll()})")
