"""One copy of the real game on the test display: its scratch folder, window, keyboard, log, audio and CPU."""

import os
import re
import shutil
import subprocess
import time

from pictures import parse_ppm

FLIPS_LINE = re.compile(r"^(\d+):flips: (\d+)$")
SOUND_LINE = re.compile(r"Sound device open: (\w+), (\d+) Hz, (\d+) channels")


class GameRun:
    CAPTION = "Pellatine ver public"

    def __init__(self, session, game, folder, runtime_dir, assets=None, extra_env=None, log_file=None,
                 wine=False):
        """Prepares `folder` as the working directory: a copy of `assets` as Vorlane/, or an empty one.

        An installed game started elsewhere is given assets=False (no Vorlane/ at all) and the
        `log_file` it is expected to write. With `wine`, `game` is the Windows build, run under Wine;
        it names its files the Windows way.
        """
        self.wine = wine
        self.extra_env = extra_env or {}
        self.session = session
        self.game = game
        self.folder = folder
        self.runtime_dir = runtime_dir
        os.makedirs(folder, exist_ok=True)
        vorlane = os.path.join(folder, "Vorlane")
        if assets:
            shutil.copytree(assets, vorlane)
        elif assets is None:
            os.makedirs(vorlane)
        self.audio_file = os.path.join(folder, "audio.raw")
        self.log_file = log_file or os.path.join(folder, "Log.txt")
        self.process = None
        self.window = None
        self.started_at = None

    def command(self):
        return ["wine", self.game] if self.wine else [self.game]

    def host_path(self, path):
        """`path` as the game names it: under Wine, on the drive Z: that shows the whole file system."""
        return "Z:" + path.replace("/", "\\") if self.wine else path

    def environment(self):
        env = dict(os.environ)
        env.update({
            "SDL_AUDIODRIVER": "disk",
            "SDL_DISKAUDIOFILE": self.host_path(self.audio_file),
            "PELLATINE_LOG_FLIPS": "1",
            # Where the single-copy lock lives, per run. (Wine sets the Windows
            # side's folder from its own prefix; the runs there follow one another.)
            "XDG_RUNTIME_DIR": self.runtime_dir,
        })
        env.pop("SDL_VIDEODRIVER", None)
        env.update(self.extra_env)
        return env

    def start(self):
        self.started_at = time.monotonic()
        with open(os.path.join(self.folder, "stderr.txt"), "wb") as stderr:
            self.process = self.session.spawn(self.command(), cwd=self.folder, env=self.environment(), stderr=stderr)
        return self.process

    def windows_of_pid(self):
        code, out = self.session.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)])
        return [word.decode() for word in out.split()] if code == 0 else []

    def find_window(self, timeout=10):
        """The game's visible top-level window, found by its process id.

        SDL maps a short-lived helper window while it starts, so a window counts
        only once it is still there a moment later.
        """
        deadline = time.monotonic() + timeout
        candidate = None
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError(f"the game exited with code {self.process.returncode} before showing a window "
                                   f"(stderr {self.stderr_text().strip()!r}, Log.txt {self.log_text().strip()!r})")
            ids = self.windows_of_pid()
            if candidate in ids and self.session.run(["xwininfo", "-id", candidate])[0] == 0:
                self.window = candidate
                return self.window
            candidate = ids[-1] if ids else None
            time.sleep(0.25)
        raise RuntimeError(f"no visible window for the game's pid {self.process.pid} within {timeout} s")

    # --- the player's side: keyboard, focus, closing -------------------

    def activate(self):
        if self.session.managed:
            self.session.run(["xdotool", "windowactivate", "--sync", self.window], timeout=10)
        else:  # no window manager to ask: give the window the keyboard directly
            self.session.run(["xdotool", "windowfocus", "--sync", self.window], timeout=10)

    def hold_key(self, key, seconds):
        """Presses a key on the focused window, keeps it down for `seconds`, lets go."""
        self.session.run(["xdotool", "keydown", key], check=True)
        try:
            time.sleep(seconds)
        finally:
            self.session.run(["xdotool", "keyup", key], check=True)

    def screenshot(self):
        code, out = self.session.run(["import", "-window", self.window, "-depth", "8", "ppm:-"], timeout=15)
        if code != 0 or not out:
            raise RuntimeError(f"import could not capture window {self.window} (exit {code})")
        return parse_ppm(out)

    def close_with_window_manager(self):
        self.session.run(["wmctrl", "-c", self.CAPTION], check=True)

    def wait_exit(self, timeout):
        """The exit code, or None if still running after `timeout` seconds."""
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    # --- what the game writes ------------------------------------------

    def log_text(self):
        try:
            with open(self.log_file, "rb") as log:
                return log.read().decode("utf-8", errors="replace")
        except FileNotFoundError:
            return ""

    def stderr_text(self):
        try:
            with open(os.path.join(self.folder, "stderr.txt"), "rb") as stderr:
                return stderr.read().decode("utf-8", errors="replace")
        except FileNotFoundError:
            return ""

    def log_lines(self):
        return [line.rstrip("\r") for line in self.log_text().split("\n") if line.strip()]

    def flips(self):
        """(log ms stamp, flip count) for every flips line so far."""
        found = []
        for line in self.log_lines():
            match = FLIPS_LINE.match(line)
            if match:
                found.append((int(match.group(1)), int(match.group(2))))
        return found

    def wait_new_flips_line(self, timeout=5.0):
        """Waits for the next flips line; returns (host monotonic time seen, log ms, flip count) or None."""
        known = len(self.flips())
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            lines = self.flips()
            if len(lines) > known:
                seen = time.monotonic()
                stamp, count = lines[known]
                return seen, stamp, count
            time.sleep(0.005)
        return None

    def wait_for_log(self, text, timeout=10.0):
        """Whether `text` shows in Log.txt within `timeout` seconds. (Under Wine the window can show
        before the game has logged how it presents into it.)"""
        deadline = time.monotonic() + timeout
        while text not in self.log_text():
            if time.monotonic() >= deadline:
                return False
            time.sleep(0.05)
        return True

    def sound_format(self, timeout=5.0):
        """(driver, rate, channels) from the log's "Sound device open" line, or None."""
        deadline = time.monotonic() + timeout
        while True:
            match = SOUND_LINE.search(self.log_text())
            if match:
                return match.group(1), int(match.group(2)), int(match.group(3))
            if time.monotonic() >= deadline:
                return None
            time.sleep(0.05)

    def audio_size(self):
        try:
            return os.path.getsize(self.audio_file)
        except FileNotFoundError:
            return 0

    def audio_bytes(self, start, end):
        with open(self.audio_file, "rb") as audio:
            audio.seek(start)
            return audio.read(max(0, end - start))

    def cpu_seconds(self):
        """User plus system CPU time the game has used so far."""
        return cpu_seconds(self.process.pid)


def cpu_seconds(pid):
    """User plus system CPU time process `pid` has used so far, all its threads."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    # After the name: state is field 3, utime 14 and stime 15 (counted from 1).
    utime, stime = int(fields[11]), int(fields[12])
    return (utime + stime) / os.sysconf("SC_CLK_TCK")
