#!/usr/bin/env python3
"""Checks the game as the Debian package installed it, in a real X window (Xvfb + openbox).

Usage: check_installed.py --game /usr/games/pellatine --assets /usr/share/games/pellatine/Vorlane
                          --scratch FOLDER [--failures FOLDER]

Started from an empty folder, the installed game must show its title over the installed
background, play the title jingle, write its log under $XDG_STATE_HOME/pellatine/ (and nothing
in the folder it was started from), and end with 0 when the window manager closes it. Uses the
end-to-end checks' own session, game and pixel helpers.
"""

import argparse
import os
import re
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "e2e"))

import game_checks  # noqa: E402
from check_report import Report  # noqa: E402
from game_run import GameRun  # noqa: E402
from run_e2e import start_and_check  # noqa: E402
from x_session import XSession, missing_tools  # noqa: E402


def check_files(check, run, state_home):
    """The log is in the state folder, starts afresh, found every asset, the play is recorded beside it; the
    start folder got no log."""
    log_folder = os.path.join(state_home, "pellatine")
    lines = run.log_lines()
    check.figure(f"{len(lines)} lines in {run.log_file}")
    check.expect(os.path.dirname(run.log_file) == log_folder and os.path.isfile(run.log_file),
                 f"the log at {log_folder}/Log.txt", "no such file")
    check.expect(bool(lines) and re.search(r":Pellatine starting \(version [0-9][0-9.]*\)$", lines[0]) is not None,
                 "a first line 'Pellatine starting (version ...)'", " | ".join(lines[:5]))
    missing = [line for line in lines if game_checks.MISSING_ASSET in line]
    check.expect(not missing, "every installed asset to load", " | ".join(missing))
    recordings = sorted(os.listdir(os.path.join(log_folder, "Recordings"))) \
        if os.path.isdir(os.path.join(log_folder, "Recordings")) else []
    check.figure(f"recordings beside the log: {recordings}")
    check.expect(len(recordings) == 1, "the play recorded beside the log, in Recordings/", f"{recordings}")
    strays = sorted(set(os.listdir(run.folder)) - {"audio.raw", "stderr.txt"})
    check.expect(not strays, "nothing the game wrote in the folder it was started from", strays)
    if not check.passed:
        game_checks.attach_log(check, run)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", required=True)
    parser.add_argument("--assets", required=True, help="the installed Vorlane folder")
    parser.add_argument("--scratch", required=True, help="an empty folder this check may fill")
    parser.add_argument("--failures", default=None)
    arguments = parser.parse_args()
    missing = missing_tools()
    if missing:
        print("installed game: cannot run, missing tools: " + ", ".join(missing))
        return 2

    scratch = os.path.abspath(arguments.scratch)
    state_home = os.path.join(scratch, "state")
    report = Report(arguments.failures or os.path.join(scratch, "failures"))
    session = XSession(scratch)
    try:
        session.start()
        run = GameRun(session, arguments.game, os.path.join(scratch, "empty"), os.path.join(scratch, "runtime"),
                      assets=False, extra_env={"XDG_STATE_HOME": state_home},
                      log_file=os.path.join(state_home, "pellatine", "Log.txt"))
        os.makedirs(run.runtime_dir)
        start_and_check(report, run, [
            ("window", game_checks.check_window, run),
            ("title", game_checks.check_title, run, arguments.assets),
            ("files", check_files, run, state_home),
            ("close", game_checks.check_close, run),
        ])
    finally:
        session.stop_all()
    return 0 if report.summary() else 1


if __name__ == "__main__":
    sys.exit(main())
