#!/usr/bin/env python3
"""A play recorded by the Windows game under Wine, unzipped in a folder named outside any ANSI code
page ("Jürgen ゲーム") and started from another folder, so it reads its assets and keeps its log and
recordings by that folder's full name: every one of the nine assets is recorded with its digest (none
as missing), and the Windows replay tool, given the recording by a name of the same kind
("ゲーム.txt"), replays it with no asset warning and every checkpoint matching. About 4 s.

    unicode_folder_play.py --build build-windows      # Wine ready (wine-env's start_wine)
"""
import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True)
    build = os.path.abspath(parser.parse_args().build)
    problems = []
    with tempfile.TemporaryDirectory(prefix="pellatine-unicode-") as scratch:
        folder = os.path.join(scratch, "J\u00fcrgen \u30b2\u30fc\u30e0")
        os.makedirs(folder)
        for path in [os.path.join(build, "pellatine.exe"), os.path.join(build, "pellatine-replay.exe")] + \
                glob.glob(os.path.join(build, "*.dll")):
            shutil.copy2(path, folder)
        shutil.copytree(os.path.join(ROOT, "Vorlane"), os.path.join(folder, "Vorlane"))
        environment = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        game = subprocess.Popen(["wine", os.path.join(folder, "pellatine.exe")], cwd=scratch, env=environment,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        recording, text, until = None, "", time.monotonic() + 60
        while time.monotonic() < until and "check 60 " not in text:
            time.sleep(0.2)
            made = glob.glob(os.path.join(folder, "Recordings", "play-*.txt"))
            if made:
                recording = made[0]
                text = open(recording, encoding="utf-8", errors="replace").read()
        game.kill()
        game.wait()
        assets = [line for line in text.splitlines() if line.startswith("asset ")]
        print(f"{len(assets)} asset lines in the recording:\n  " + "\n  ".join(assets))
        if len(assets) != 9 or any(line.startswith("asset - -") for line in assets):
            problems.append("the nine assets recorded with their digests")
        if recording:
            shutil.copy(recording, os.path.join(folder, "\u30b2\u30fc\u30e0.txt"))
            replay = subprocess.run(["wine", "pellatine-replay.exe", "\u30b2\u30fc\u30e0.txt"], cwd=folder,
                                    stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=120)
            print(replay.stderr.strip())
            if "MATCHES" not in replay.stderr or "warning" in replay.stderr or replay.returncode not in (0, 4):
                problems.append("the replay of ゲーム.txt matching with no warning")
        else:
            problems.append("a recording")
    for problem in problems:
        print(f"unicode_folder_play: FAILED: {problem}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
