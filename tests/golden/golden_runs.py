#!/usr/bin/env python3
"""Golden runs: scripted games replayed through pellatine-replay, each compared
line by line with the trace checked in next to its script.

Every run in runs.json names its seed and which assets it plays with ("all":
a copy of Vorlane/, "none": an empty folder), and may name the language its
texts are drawn in ("language": "en"; Japanese, the game's own, without it)
and another run's script ("script"; its own <name>.script without it); its
expected trace, with a CRC-32 of the back screen after every tick, is
<name>.trace.jsonl. A run with all assets must load every one of them (the
replay tool warns otherwise), and a run with none must miss all nine. A
difference prints the run, the first differing tick, the field and both values.

    golden_runs.py --replay build/pellatine-replay               # check
    golden_runs.py --replay build/pellatine-replay --regenerate  # rewrite the traces
    golden_runs.py --runner wine --replay build-windows/pellatine-replay.exe
    golden_runs.py --runner node --replay build-web/pellatine-replay.js

The traces must match byte for byte, on every home the tool is built for.
"""
import argparse
import json
import os
import pathlib
import shlex
import shutil
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
ASSETS = HERE.parent.parent / "Vorlane"


def replay(runner, exe, name, run, workdir):
    """Runs one golden run in a fresh folder and returns its trace's bytes."""
    folder = pathlib.Path(workdir) / name
    folder.mkdir()
    if run["assets"] == "all":
        shutil.copytree(ASSETS, folder / "Vorlane")
    elif run["assets"] != "none":
        raise SystemExit(f"{name}: unknown assets setting {run['assets']!r}")
    trace = folder / "trace.jsonl"
    # Names relative to the run's folder read the same to a Windows program.
    shutil.copyfile(HERE / f"{run.get('script', name)}.script", folder / "run.script")
    # Without Vorlane/ here the game logs under the player's state folder:
    # keep that inside the scratch folder too.
    environment = dict(os.environ, XDG_STATE_HOME=str(folder / "state"))
    language = ["--language", run["language"]] if "language" in run else []
    result = subprocess.run(
        runner + [exe, "--seed", str(run["seed"])] + language + ["--trace", "trace.jsonl", "run.script"],
        cwd=folder, env=environment, capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit(f"{name}: pellatine-replay exited with {result.returncode}:\n{result.stderr}")
    # A run with every asset must have loaded every one: with a sound missing its trace still names
    # the sound's variable, so only the replay tool's warning tells. A run without assets must miss all.
    warning = next((line for line in result.stderr.splitlines() if "asset files did not load" in line), None)
    if run["assets"] == "all" and warning is not None:
        raise SystemExit(f"{name}: a run with every asset did not load them all: {warning}")
    if run["assets"] == "none" and (warning is None or "9 of the game's 9" not in warning):
        raise SystemExit(f"{name}: a run without assets should miss all 9; the replay tool said {warning!r}")
    return trace.read_bytes()


def flatten(value, prefix=""):
    """Pairs of (field path, value) in the line's own order: shot_a.timer, sounds[1].op."""
    if isinstance(value, dict):
        for key, item in value.items():
            yield from flatten(item, f"{prefix}.{key}" if prefix else key)
    elif isinstance(value, list):
        yield (f"{prefix}.length", len(value))
        for index, item in enumerate(value):
            yield from flatten(item, f"{prefix}[{index}]")
    else:
        yield (prefix, value)


def first_difference(expected_lines, actual_lines):
    """None when the traces agree, or a sentence naming the first differing tick and field."""
    for number, (expected, actual) in enumerate(zip(expected_lines, actual_lines), start=1):
        if expected == actual:
            continue
        want, got = dict(flatten(json.loads(expected))), dict(flatten(json.loads(actual)))
        for field in list(want) + [f for f in got if f not in want]:
            if want.get(field, "<missing>") != got.get(field, "<missing>"):
                return (f"tick {number}: {field} expected {want.get(field, '<missing>')}, "
                        f"got {got.get(field, '<missing>')}")
        return f"tick {number}: the line differs in its layout:\n  expected {expected}\n  got      {actual}"
    if len(expected_lines) != len(actual_lines):
        return f"the trace has {len(actual_lines)} ticks, expected {len(expected_lines)}"
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--replay", required=True, help="the pellatine-replay executable")
    parser.add_argument("--regenerate", action="store_true",
                        help="write each run's trace anew instead of comparing (for a change meant to alter the game)")
    parser.add_argument("--runner", default="",
                        help="a command the tool runs under, such as wine or node")
    args = parser.parse_args()
    runner = shlex.split(args.runner)
    exe = str(pathlib.Path(args.replay).resolve())
    runs = json.loads((HERE / "runs.json").read_text())

    failed = 0
    with tempfile.TemporaryDirectory(prefix="pellatine-golden-") as workdir:
        for name, run in runs.items():
            trace = replay(runner, exe, name, run, workdir)
            lines = trace.decode().splitlines()
            expected_path = HERE / f"{name}.trace.jsonl"
            if args.regenerate:
                expected_path.write_bytes(trace)
                print(f"{name}: wrote {len(lines)} ticks to {expected_path}")
                continue
            if not expected_path.exists():
                print(f"{name}: no golden trace; run with --regenerate")
                failed += 1
                continue
            expected = expected_path.read_bytes()
            difference = first_difference(expected.decode().splitlines(), lines)
            if not difference and trace != expected:
                difference = "the lines agree but the bytes differ (line endings?)"
            if difference:
                print(f"{name}: {difference}")
                failed += 1
            else:
                print(f"{name}: {len(lines)} ticks, byte for byte as expected")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
