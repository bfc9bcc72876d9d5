#!/usr/bin/env python3
"""Checks that the manual page lists the settings the game declares, as `pellatine --help` prints them.

The game's one table of settings gives --help its list (each setting under its [section], with its
default and the values it takes); the manual page's SETTINGS must have one `.B [section] name = default`
entry for each, in the same order, its description starting with the same values, and no other.

    python3 tests/documents/check_settings_manual.py --game build/pellatine
"""

import argparse
import os
import re
import subprocess
import sys

REPO_ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def help_settings(game):
    """(section, name, default, allowed) from --help's "Settings" block."""
    text = subprocess.run([game, "--help"], check=True, capture_output=True, text=True, timeout=60).stdout
    block = text.split("\nSettings", 1)[1].split("\nKeys", 1)[0]
    settings, section = [], None
    for line in block.splitlines()[2:]:
        found = re.fullmatch(r"  \[(\w+)\]", line)
        if found:
            section = found.group(1)
            continue
        found = re.fullmatch(r"  (\w+) = (\S+) +(.+)", line)
        if not found:
            raise AssertionError(f"--help: a settings line that is neither [section] nor a setting: {line!r}")
        settings.append((section, found.group(1), found.group(2), found.group(3)))
    return settings


def manual_settings():
    """(section, name, default, first line of the description) from the manual's SETTINGS."""
    with open(os.path.join(REPO_ROOT, "packaging", "pellatine.6.in"), encoding="utf-8") as file:
        text = file.read()
    section = text.split("\n.SH SETTINGS\n", 1)[1].split("\n.SH ", 1)[0]
    return [(m.group(1), m.group(2), m.group(3), m.group(4))
            for m in re.finditer(r"^\.B \[(\w+)\] (\w+) = (\S+)\n(.*)$", section, re.M)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", required=True)
    game = parser.parse_args().game
    declared = help_settings(game)
    listed = manual_settings()
    problems = []
    if [s[:3] for s in declared] != [s[:3] for s in listed]:
        problems.append("the settings and defaults differ:\n  --help: %s\n  manual: %s" %
                        ([s[:3] for s in declared], [s[:3] for s in listed]))
    for (section, name, _, allowed), (_, _, _, description) in zip(declared, listed):
        if not description.startswith(allowed):
            problems.append(f"[{section}] {name}: the manual says {description!r}, --help {allowed!r}")
    for problem in problems:
        print("check_settings_manual: " + problem, file=sys.stderr)
    if not problems:
        print(f"check_settings_manual: the manual lists the {len(declared)} settings --help does")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
