#!/usr/bin/env python3
"""Checks that every document a player reads lists the same keys, and says where each home keeps its files.

The README's Controls table is the reference; the Windows zip's and the browser bundle's README.txt,
the manual page's KEYS, the browser page's key line and the AppStream description must name exactly its keys, each home's
F12 must say where that home's screenshots go, and the sections on files must name each home's log
and pictures folders. Run from anywhere: `python3 tests/documents/check_documents.py`.
"""

import os
import re
import sys
import unittest

sys.dont_write_bytecode = True
REPO_ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Every key or control a document may name, and how it is written (the arrows as words or as arrows).
KEYS = {
    "Space": r"\bSpace\b",
    "Left": r"←|\bLeft\b",
    "Right": r"→|\bRight\b",
    "Enter": r"\bEnter\b",
    "F10": r"\bF10\b",
    "F11": r"\bF11\b",
    "F12": r"\bF12\b",
    "D-pad": r"\bD-pad\b",
    "left stick": r"\bleft stick\b",
    "A / Cross": r"\bA / Cross\b",
    "Start button": r"\bStart button\b",
    "P / Pause": r"\bP / Pause\b",
    "- / =": r"(?<![\w-])- / =(?![\w=])",
    "M": r"\bM\b",
    "Back button": r"\bBack button\b",
}


def read(*path):
    with open(os.path.join(REPO_ROOT, *path), encoding="utf-8") as file:
        return file.read()


def between(text, start, end, what):
    """The text after the first match of `start` up to the next match of `end`."""
    found = re.search(start, text, re.M)
    if not found:
        raise AssertionError(f"{what}: no section starting {start!r}")
    rest = text[found.end():]
    stop = re.search(end, rest, re.M)
    return rest[:stop.start()] if stop else rest


def readme_controls():
    return between(read("README.md"), r"^## Controls$", r"^## ", "README.md")


def zip_readme_controls():
    return between(read("packaging", "windows", "README.txt"), r"^Controls\n-+$", r"^\S.*\n-+$", "README.txt")


def web_readme_controls():
    return between(read("packaging", "web", "README.txt"), r"^Controls\n-+$", r"^\S.*\n-+$", "web README.txt")


def manual_keys():
    section = between(read("packaging", "pellatine.6.in"), r"^\.SH KEYS$", r"^\.SH ", "pellatine.6.in")
    # The roff as it reads: escaped hyphens plain, macro names and quotes gone.
    section = section.replace("\\-", "-")
    return re.sub(r'^\.\w+ ?|"', "", section, flags=re.M)


def page_key_line():
    return between(read("packaging", "web", "shell.html"), r'<p id="keys">', r"</p>", "shell.html")


def appstream_keys():
    return between(read("packaging", "org.pellatine.Pellatine.metainfo.xml.in"), r"<ul>", r"</ul>", "metainfo")


DOCUMENTS = {
    "README.txt (Windows zip)": zip_readme_controls,
    "README.txt (browser bundle)": web_readme_controls,
    "pellatine(6) KEYS": manual_keys,
    "the browser page's key line": page_key_line,
    "AppStream description": appstream_keys,
}


def keys_named(text):
    return {key for key, pattern in KEYS.items() if re.search(pattern, text)}


def f12_entry(text):
    """What a document says about F12: from the key to the next line that names another key."""
    lines = text.splitlines()
    for index, line in enumerate(lines):
        if re.search(KEYS["F12"], line):
            entry = [line[line.index("F12"):]]
            for more in lines[index + 1:]:
                if keys_named(more) - {"F12"} and not more.lstrip().startswith(("(", "in ")):
                    break
                entry.append(more)
            # On one line (the page's), the entry ends at the next separator.
            return re.split(r" · ", " ".join(entry))[0]
    return ""


class KeyLists(unittest.TestCase):
    def test_the_readme_names_every_key(self):
        self.assertEqual(keys_named(readme_controls()), set(KEYS))

    def test_every_document_names_the_readmes_keys_and_no_others(self):
        reference = keys_named(readme_controls())
        for name, section in DOCUMENTS.items():
            with self.subTest(document=name):
                named = keys_named(section())
                self.assertEqual(named, reference,
                                 f"{name} lacks {sorted(reference - named)} and adds {sorted(named - reference)}")

    def test_each_home_says_where_its_screenshots_go(self):
        cases = [
            ("README.md", readme_controls, ["~/Pictures/Pellatine/", "Pictures folder's `Pellatine\\`", "downloaded"]),
            ("README.txt (Windows zip)", zip_readme_controls, ["Pictures\\Pellatine\\"]),
            ("pellatine(6) KEYS", manual_keys, ["~/Pictures/Pellatine/"]),
            ("the browser page's key line", page_key_line, ["downloaded"]),
            ("README.txt (browser bundle)", web_readme_controls, ["downloaded"]),
            ("AppStream description", appstream_keys, ["~/Pictures/Pellatine/"]),
        ]
        for name, section, places in cases:
            entry = f12_entry(section())
            for place in places:
                with self.subTest(document=name, place=place):
                    self.assertIn(place, entry, f"{name}'s F12 entry: {entry!r}")


class FileLists(unittest.TestCase):
    def test_each_document_names_the_files_its_home_writes(self):
        readme_files = between(read("README.md"), r"^## Files the game writes and reads$", r"^## ", "README.md")
        cases = [
            ("README.md", readme_files, ["Log.txt", "~/.local/state/pellatine/Log.txt", "beside `pellatine.exe`",
                                         "%LOCALAPPDATA%\\Pellatine\\Log.txt", "~/Pictures/Pellatine/",
                                         "the Pictures folder's `Pellatine\\`", "the browser's downloads",
                                         "the browser's console"]),
            ("README.txt (Windows zip)", read("packaging", "windows", "README.txt"),
             ["Log.txt", "beside pellatine.exe", "%LOCALAPPDATA%\\Pellatine\\Log.txt", "Pictures\\Pellatine\\"]),
            ("pellatine(6) FILES",
             between(read("packaging", "pellatine.6.in"), r"^\.SH FILES$", r"^\.SH ", "pellatine.6.in"),
             ["Log.txt", "$XDG_STATE_HOME/pellatine/Log.txt", "$XDG_PICTURES_DIR/Pellatine/", "~/Pictures/Pellatine/"]),
        ]
        for name, text, phrases in cases:
            for phrase in phrases:
                with self.subTest(document=name, phrase=phrase):
                    self.assertIn(phrase, text)


if __name__ == "__main__":
    unittest.main()
