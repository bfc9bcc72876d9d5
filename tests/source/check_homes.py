#!/usr/bin/env python3
"""Checks that CMake alone picks each home's code: no `#if` in src/, tools/, benchmarks/ or fuzz/ asks which
system it is built for (_WIN32, __linux__, __EMSCRIPTEN__...). A home's code goes in a file named by its
mechanism, picked in a CMakeLists.txt. Run from anywhere: `python3 tests/source/check_homes.py`.
"""

import os
import re
import sys

REPO_ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FOLDERS = ["src", "tools", "benchmarks", "fuzz"]
HOME_TEST = re.compile(r"^\s*#\s*(if|ifdef|ifndef|elif)\b.*\b(_WIN32|_WIN64|__linux__|__gnu_linux__|__EMSCRIPTEN__|"
                       r"__APPLE__|__unix__|_MSC_VER|__MINGW32__|__MINGW64__|__CYGWIN__)\b")


def home_tests():
    for folder in FOLDERS:
        for parent, _, names in os.walk(os.path.join(REPO_ROOT, folder)):
            for name in sorted(names):
                if not name.endswith((".cpp", ".h", ".c")):
                    continue
                path = os.path.join(parent, name)
                with open(path, encoding="utf-8", errors="replace") as file:
                    for number, line in enumerate(file, 1):
                        if HOME_TEST.search(line):
                            yield f"{os.path.relpath(path, REPO_ROOT)}:{number}: {line.strip()}"


def main():
    found = list(home_tests())
    for line in found:
        print(f"a home picked by the preprocessor (move it to a file CMake picks): {line}")
    if not found:
        print(f"no home picked by the preprocessor in {', '.join(FOLDERS)}")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
