#!/usr/bin/env python3
"""The game installed by a plain `cmake --install` (bin/, share/pellatine/Vorlane/), then moved, finds its data.

Usage: check_install_layout.py --build BUILD_DIR

Installs the build into a scratch prefix, moves the whole tree elsewhere, and starts the moved game with
SDL's dummy drivers from an empty folder: its log must be under $XDG_STATE_HOME/pellatine/, name no asset
it could not load, and leave the start folder empty; a termination signal then ends it with 0. The same
tree with a sprite and a jingle taken out must name exactly those two, so the check is seen to catch a
missing asset. A build configured with the games layout (games/, share/games/pellatine/, as the arm64
build is) is checked in that layout. (The Debian package itself is checked by scripts/ci-package.)
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "e2e"))

from game_checks import ASSET_FILES, MISSING_ASSET  # noqa: E402

TAKEN_OUT = ["pshot.bmp", "kuria se_quorvelin_onepoint01.ogg"]


# The two layouts: (program folder, data folder) under the prefix.
USUAL_LAYOUT = ("bin", os.path.join("share", "pellatine"))
GAMES_LAYOUT = ("games", os.path.join("share", "games", "pellatine"))


def run_moved_game(prefix, program_folder, scratch, name, limit=30.0):
    """Runs the moved game until its first frame, then ends it; returns (exit code, log lines, strays)."""
    empty = os.path.join(scratch, f"empty-{name}")
    state = os.path.join(scratch, f"state-{name}")
    os.makedirs(empty)
    log_file = os.path.join(state, "pellatine", "Log.txt")
    environment = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", XDG_STATE_HOME=state,
                       XDG_RUNTIME_DIR=scratch)
    game = subprocess.Popen([os.path.join(prefix, program_folder, "pellatine")], cwd=empty, env=environment,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        # Every asset is loaded, or found missing, before the first frame is shown.
        deadline = time.monotonic() + limit
        while game.poll() is None and time.monotonic() < deadline:
            if os.path.isfile(log_file) and "First frame shown" in open(log_file, errors="replace").read():
                break
            time.sleep(0.05)
        game.send_signal(signal.SIGTERM)
        code = game.wait(timeout=limit)
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()
    lines = open(log_file, errors="replace").read().splitlines() if os.path.isfile(log_file) else []
    return code, [line.rstrip("\r") for line in lines], sorted(os.listdir(empty))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True, help="the build folder to install from")
    arguments = parser.parse_args()
    failures = []

    def expect(condition, what, got):
        print(f"[{'PASS' if condition else 'FAIL'}] {what}" + ("" if condition else f": {got}"), flush=True)
        if not condition:
            failures.append(what)

    with tempfile.TemporaryDirectory(prefix="pellatine-install-layout-") as scratch:
        installed = os.path.join(scratch, "installed")
        done = subprocess.run(["cmake", "--install", arguments.build, "--prefix", installed],
                              capture_output=True, text=True)
        if done.returncode != 0:
            print(f"cmake --install failed ({done.returncode}):\n{done.stderr}")
            return 1
        moved = os.path.join(scratch, "moved", "elsewhere")
        os.makedirs(os.path.dirname(moved))
        shutil.move(installed, moved)
        programs, data = GAMES_LAYOUT if os.path.isdir(os.path.join(moved, GAMES_LAYOUT[0])) else USUAL_LAYOUT
        vorlane = os.path.join(moved, data, "Vorlane")
        present = [name for name in ASSET_FILES if os.path.isfile(os.path.join(vorlane, name))]
        expect(len(present) == len(ASSET_FILES), f"all {len(ASSET_FILES)} asset files in {data}/Vorlane",
               f"only {present}")

        code, lines, strays = run_moved_game(moved, programs, scratch, "whole")
        missing = [line for line in lines if MISSING_ASSET in line]
        expect(code == 0, "the moved game ends with 0 on SIGTERM", code)
        expect(any(":Pellatine starting" in line for line in lines),
               "its log under $XDG_STATE_HOME/pellatine/", " | ".join(lines[:5]) or "no log there")
        expect(any("First frame shown" in line for line in lines), "a first frame shown", " | ".join(lines))
        expect(not missing, "every asset loaded from the moved tree", " | ".join(missing))
        expect(not strays, "nothing written in the folder it was started from", strays)

        for name in TAKEN_OUT:
            os.remove(os.path.join(vorlane, name))
        code, lines, strays = run_moved_game(moved, programs, scratch, "short")
        missing = [line for line in lines if MISSING_ASSET in line]
        named = [name for name in TAKEN_OUT
                 if any(os.path.join(vorlane, name) + " (missing)" in line for line in missing)]
        expect(named == TAKEN_OUT and len(missing) == len(TAKEN_OUT),
               f"without {TAKEN_OUT}, the log names exactly those as missing", " | ".join(missing) or "none named")
    print(f"install layout: {'FAILED: ' + ', '.join(failures) if failures else 'passed'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
