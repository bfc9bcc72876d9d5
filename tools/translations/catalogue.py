#!/usr/bin/env python3
"""The game's translation catalogues (po/<language>.po), read and compiled into the game.

Each catalogue is a gettext .po file: msgid is one of the game's own texts in UTF-8 (the
scenes draw it as Shift_JIS), msgstr what is drawn in its place. An entry's extracted comment
says where its line stands: "#. align: centre" (the translation's centre where the original's
centre was) or "#. align: left" (its left edge where the original's was). Formats carry the
"c-format" flag, so msgfmt --check compares their conversions as this reader does.

    catalogue.py --out FILE.cpp po/en.po ...   # the C++ table the platform's text operations read

Compiling refuses an entry the game could not draw safely (an empty msgstr, conversions that
differ from the original's, a character Shift_JIS lacks, no alignment): the build stops naming
the file, the line and why. Standard library only.
"""

import argparse
import pathlib
import re
import sys

# The languages the game knows, by the .po file's name: the C++ enumerator of each.
LANGUAGES = {"en": "kEnglish"}
ALIGNMENTS = {"centre": "kCentred", "left": "kLeft"}
# A printf conversion: flags, width, precision, length and the conversion letter.
CONVERSION = re.compile(r"%(?:%|[-+ #0]*(?:\d+|\*)?(?:\.(?:\d+|\*))?(?:hh|h|ll|l|j|z|t|L)?[diouxXeEfFgGaAcspn])")
ESCAPES = {"n": "\n", "t": "\t", "\\": "\\", '"': '"'}


class CatalogueError(Exception):
    """A problem with one catalogue, named by its file and line."""


class Entry:
    def __init__(self, line):
        self.line = line  # where its msgid is
        self.msgid = None
        self.msgstr = None
        self.flags = set()
        self.comments = []  # extracted comments ("#. ...")

    def alignment(self):
        for comment in self.comments:
            match = re.fullmatch(r"align:\s*(\S+)", comment.strip())
            if match:
                return match.group(1)
        return None


def unquote(text, where):
    """The value of one quoted .po string."""
    if len(text) < 2 or text[0] != '"' or text[-1] != '"':
        raise CatalogueError(f"{where}: expected a quoted string, got {text!r}")
    out, i, body = [], 0, text[1:-1]
    while i < len(body):
        if body[i] == "\\":
            if i + 1 >= len(body) or body[i + 1] not in ESCAPES:
                raise CatalogueError(f"{where}: unknown escape in {text!r}")
            out.append(ESCAPES[body[i + 1]])
            i += 2
        elif body[i] == '"':
            raise CatalogueError(f"{where}: an unescaped quote in {text!r}")
        else:
            out.append(body[i])
            i += 1
    return "".join(out)


def parse_po(path):
    """The entries of a .po file, its header (msgid "") left out."""
    entries, entry, field = [], None, None
    text = pathlib.Path(path).read_text(encoding="utf-8")
    for number, raw in enumerate(text.splitlines(), start=1):
        line, where = raw.strip(), f"{path}:{number}"
        if not line or line.startswith("#~"):
            field = None if not line else field
            continue
        if line.startswith("#"):
            if entry is None or entry.msgstr is not None:
                entry = Entry(number)
                entries.append(entry)
            if line.startswith("#."):
                entry.comments.append(line[2:])
            elif line.startswith("#,"):
                entry.flags.update(flag.strip() for flag in line[2:].split(","))
            continue
        keyword, _, rest = line.partition(" ")
        if keyword == "msgid":
            if entry is None or entry.msgstr is not None:
                entry = Entry(number)
                entries.append(entry)
            entry.line, entry.msgid, field = number, unquote(rest, where), "msgid"
        elif keyword == "msgstr":
            if entry is None or entry.msgid is None or entry.msgstr is not None:
                raise CatalogueError(f"{where}: msgstr without its msgid")
            entry.msgstr, field = unquote(rest, where), "msgstr"
        elif line.startswith('"') and field is not None:
            setattr(entry, field, getattr(entry, field) + unquote(line, where))
        else:
            raise CatalogueError(f"{where}: this reader knows msgid, msgstr and comments, not {keyword!r}")
    for entry in entries:
        if entry.msgid is None or entry.msgstr is None:
            raise CatalogueError(f"{path}:{entry.line}: an entry needs a msgid and a msgstr")
    return [entry for entry in entries if entry.msgid != ""]


def conversions(text):
    """The printf conversions of a text, in order (%% left out)."""
    return [found for found in CONVERSION.findall(text) if found != "%%"]


def shift_jis(text, where):
    try:
        return text.encode("cp932")
    except UnicodeEncodeError as error:
        raise CatalogueError(f"{where}: {text[error.start]!r} has no Shift_JIS code: the font cannot draw it")


def entry_problems(path, entry):
    """Why the game could not draw this entry as it is, or nothing."""
    where = f"{path}:{entry.line}"
    if entry.msgstr == "":
        return [f"{where}: {entry.msgid!r} has no translation (an empty msgstr)"]
    problems = []
    if conversions(entry.msgid) != conversions(entry.msgstr):
        problems.append(f"{where}: {entry.msgid!r} has the conversions {conversions(entry.msgid)}, its translation "
                        f"{entry.msgstr!r} {conversions(entry.msgstr)}: they must be the same, in the same order")
    if conversions(entry.msgid) and "c-format" not in entry.flags:
        problems.append(f"{where}: {entry.msgid!r} is a format: mark it '#, c-format' so msgfmt checks it too")
    if entry.alignment() not in ALIGNMENTS:
        problems.append(f"{where}: {entry.msgid!r} needs '#. align: centre' or '#. align: left', "
                        f"not {entry.alignment()!r}")
    for text in (entry.msgid, entry.msgstr):
        try:
            shift_jis(text, where)
        except CatalogueError as error:
            problems.append(str(error))
    return problems


def c_literal(data):
    """A C string literal of these bytes: printable ASCII as it is, every other byte (and a hex digit
    right after an escape, which C would read as part of it) as \\xNN."""
    out, escaped = [], False
    for byte in data:
        char = chr(byte)
        if 0x20 <= byte < 0x7F and char not in '"\\' and not (escaped and char in "0123456789abcdefABCDEF"):
            out.append(char)
            escaped = False
        else:
            out.append("\\x%02X" % byte)
            escaped = True
    return '"' + "".join(out) + '"'


def compile_catalogues(paths):
    """The C++ source of every catalogue's table, or CatalogueError naming each problem."""
    tables, cases, problems = [], [], []
    for path in paths:
        language = pathlib.Path(path).stem
        if language not in LANGUAGES:
            raise CatalogueError(f"{path}: the game knows the languages {sorted(LANGUAGES)}, not {language!r}")
        rows = []
        for entry in parse_po(path):
            found = entry_problems(path, entry)
            problems += found
            if found:
                continue
            where = f"{path}:{entry.line}"
            shown = entry.msgid.replace("\\", "\\\\").replace("\n", "\\n")
            rows.append(f"    // {shown}\n    {{{c_literal(shift_jis(entry.msgid, where))}, "
                        f"{c_literal(shift_jis(entry.msgstr, where))}, TextPlacement::{ALIGNMENTS[entry.alignment()]}}},")
        name = LANGUAGES[language]
        tables.append(f"constexpr CatalogueEntry {name}[] = {{\n" + "\n".join(rows) + "\n};")
        cases.append(f"    case TextLanguage::{name}:\n      return {name};")
    if problems:
        raise CatalogueError("\n".join(problems))
    return """\
// GENERATED by tools/translations/catalogue.py from po/*.po; do not edit.
// Each entry: the game's own text and its translation, both as Shift_JIS
// bytes, and where the translated line stands.
#include "platform/text/catalogue.h"

namespace {

%s

}  // namespace

std::span<const CatalogueEntry> Catalogue(TextLanguage language) {
  switch (language) {
%s
    default:
      return {};
  }
}
""" % ("\n\n".join(tables), "\n".join(cases))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("catalogues", nargs="+")
    args = parser.parse_args()
    try:
        source = compile_catalogues(args.catalogues)
    except CatalogueError as error:
        sys.exit(f"catalogue.py: {error}")
    with open(args.out, "w", encoding="utf-8", newline="\n") as out:
        out.write(source)


if __name__ == "__main__":
    main()
