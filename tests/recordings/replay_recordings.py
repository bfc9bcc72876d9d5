#!/usr/bin/env python3
"""Recordings of real plays, replayed: each recording here was made by the game in a real window
(window_linux.txt by the Linux build under Xvfb, window_wine.txt by the Windows build under Wine), and
must replay through pellatine-replay with every checkpoint matching, on every home the tool is built for.

    replay_recordings.py --replay build/pellatine-replay
    replay_recordings.py --runner wine --replay build-windows/pellatine-replay.exe
    replay_recordings.py --runner node --replay build-web/pellatine-replay.js
"""
import argparse
import pathlib
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
ASSETS = HERE.parent.parent / "Vorlane"
VERDICT = re.compile(r"MATCHES: all (\d+) checkpoints match \((\d+) of (\d+) ticks\)")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--replay", required=True, help="the pellatine-replay executable")
    parser.add_argument("--runner", default="", help="a command the tool runs under, such as wine or node")
    args = parser.parse_args()
    command = shlex.split(args.runner) + [str(pathlib.Path(args.replay).resolve())]
    recordings = sorted(HERE.glob("*.txt"))
    if not recordings:
        print("no recordings here")
        return 1
    failed = 0
    with tempfile.TemporaryDirectory(prefix="pellatine-recordings-") as workdir:
        for recording in recordings:
            folder = pathlib.Path(workdir) / recording.stem
            folder.mkdir()
            shutil.copytree(ASSETS, folder / "Vorlane")
            shutil.copyfile(recording, folder / "recording.txt")
            result = subprocess.run(command + ["recording.txt"], cwd=folder, capture_output=True, text=True,
                                    timeout=300)
            verdict = VERDICT.search(result.stderr)
            if result.returncode != 0 or not verdict or verdict.group(1) == "0" or "warning" in result.stderr:
                print(f"{recording.name}: exit {result.returncode}:\n{result.stderr}")
                failed += 1
            else:
                print(f"{recording.name}: all {verdict.group(1)} checkpoints match over {verdict.group(2)} ticks")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
