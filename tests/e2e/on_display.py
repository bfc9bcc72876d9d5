#!/usr/bin/env python3
"""Runs one command on a private X display of its own (Xvfb with openbox, as the end-to-end checks'),
with every "{display}" in its arguments replaced by the display's name; ends the display after, and
exits with the command's code.

    on_display.py [--screen WIDTHxHEIGHTxDEPTH] -- COMMAND [ARGUMENT...]
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from x_session import XSession  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--screen", default=XSession.SCREEN, help="the display's size and depth")
    parser.add_argument("command", nargs=argparse.REMAINDER, help="-- then the command and its arguments")
    arguments = parser.parse_args()
    command = arguments.command[1:] if arguments.command[:1] == ["--"] else arguments.command
    if not command:
        parser.error("no command")
    scratch = tempfile.mkdtemp(prefix="pellatine-display-")
    session = XSession(scratch, arguments.screen)
    try:
        session.start()
        argv = [argument.replace("{display}", session.display) for argument in command]
        return subprocess.run(argv, env=dict(os.environ, DISPLAY=session.display)).returncode
    finally:
        session.stop_all()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
