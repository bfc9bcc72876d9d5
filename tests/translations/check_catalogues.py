#!/usr/bin/env python3
"""The translation check: every text the game draws (each constant of src/scenes/texts.h, and the
platform's own of src/platform/text/platform_texts.h) has a
translation in each catalogue under po/, whose printf conversions are the original's (%d stays
%d), which says where its line stands, and which the font can draw; no catalogue keeps a msgid
the game no longer draws; and gettext's own msgfmt --check (where it is installed: scripts/install-deps
installs it) accepts each file. Fails naming the file, the line and the text.

    python3 tests/translations/check_catalogues.py
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
sys.path.insert(0, str(ROOT / "tools" / "translations"))
sys.path.insert(0, str(ROOT / "tools" / "font"))
import catalogue  # noqa: E402
from subset_font import string_literals  # noqa: E402


def game_texts(header):
    """Each text constant of the header, by name, as UTF-8 (adjacent literals joined, as C joins them)."""
    texts = {}
    source = re.sub(r"//[^\n]*", "", header)
    for name, initialiser in re.findall(r"constexpr\s+char\s+(\w+)\[\]\s*=\s*(.*?);", source, re.S):
        texts[name] = b"".join(string_literals(initialiser)).decode("cp932")
    return texts


def check(po, texts):
    """The problems of one catalogue."""
    entries = catalogue.parse_po(po)
    by_msgid = {entry.msgid: entry for entry in entries}
    problems = []
    for name, text in texts.items():
        if text not in by_msgid:
            problems.append(f"{po}: the game draws {name} ({text!r}) but it has no msgid here")
    drawn = set(texts.values())
    for entry in entries:
        if entry.msgid not in drawn:
            problems.append(f"{po}:{entry.line}: {entry.msgid!r} is not a text the game draws (src/scenes/texts.h, src/platform/text/platform_texts.h)")
        problems += catalogue.entry_problems(po, entry)
    return problems


def msgfmt_problems(po):
    msgfmt = shutil.which("msgfmt")
    if msgfmt is None:
        print(f"check_catalogues: msgfmt is not installed: {po.name} checked by this script alone")
        return []
    result = subprocess.run([msgfmt, "--check", "--output-file=" + os.devnull, str(po)], capture_output=True, text=True)
    return [f"msgfmt --check {po}: {result.stderr.strip()}"] if result.returncode != 0 else []


def main():
    texts = game_texts((ROOT / "src" / "scenes" / "texts.h").read_text(encoding="utf-8"))
    # The platform's own texts over the picture are translated the same way.
    texts.update(game_texts((ROOT / "src" / "platform" / "text" / "platform_texts.h").read_text(encoding="utf-8")))
    if not texts:
        sys.exit("check_catalogues: found no texts in src/scenes/texts.h")
    catalogues = sorted((ROOT / "po").glob("*.po"))
    if not catalogues:
        sys.exit("check_catalogues: no catalogues under po/")
    problems = []
    for po in catalogues:
        try:
            problems += check(po, texts) + msgfmt_problems(po)
        except catalogue.CatalogueError as error:
            problems.append(str(error))
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"check_catalogues: {len(catalogues)} catalogue(s), each with all {len(texts)} of the game's texts")
    return 0


if __name__ == "__main__":
    sys.exit(main())
