#!/usr/bin/env python3
"""Checks a Windows program's resources as Explorer reads them: the game's icon (every size of
packaging/icons/pellatine.ico) and a version resource whose numbers are project()'s version.

    check_resources.py PROGRAM.exe [...]      # exits non-zero, saying why, if any lacks them
"""

import os
import re
import struct
import sys

REPO_ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
RT_ICON, RT_GROUP_ICON, RT_VERSION = 3, 14, 16


def project_version_text():
    """The version in CMakeLists.txt's project(), as written there ("1.0")."""
    with open(os.path.join(REPO_ROOT, "CMakeLists.txt"), encoding="utf-8") as file:
        return re.search(r"project\(Pellatine VERSION ([0-9.]+)", file.read()).group(1)


def project_version():
    """The same as the four numbers of a version resource: 1.0 is (1, 0, 0, 0)."""
    numbers = project_version_text().split(".")
    return tuple(int(n) for n in (numbers + ["0"] * 4)[:4])


def resources(image):
    """{type: [data bytes, ...]} from the PE file's resource section."""
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    if image[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE file")
    sections, optional_size = struct.unpack_from("<H12xH", image, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", image, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    resource_rva = struct.unpack_from("<I", image, directories + 2 * 8)[0]
    table = optional + optional_size
    spans = []
    for index in range(sections):
        size, rva, _raw_size, raw = struct.unpack_from("<IIII", image, table + 40 * index + 8)
        spans.append((rva, size, raw))

    def offset(rva):
        for start, size, raw in spans:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError(f"RVA {rva:#x} in no section")

    root = offset(resource_rva)

    def entries(directory):
        named, numbered = struct.unpack_from("<HH", image, root + directory + 12)
        for index in range(named + numbered):
            name, target = struct.unpack_from("<II", image, root + directory + 16 + 8 * index)
            yield name, target

    found = {}
    for kind, types in entries(0):
        for _name, names in entries(types & 0x7FFFFFFF):
            for _language, leaf in entries(names & 0x7FFFFFFF):
                data_rva, size = struct.unpack_from("<II", image, root + leaf)
                start = offset(data_rva)
                found.setdefault(kind, []).append(image[start:start + size])
    return found


def problems(path):
    with open(path, "rb") as file:
        found = resources(file.read())
    with open(os.path.join(REPO_ROOT, "packaging", "icons", "pellatine.ico"), "rb") as file:
        ico = file.read()
    wrong = []
    icon_sizes = sorted(ico[6 + 16 * i] or 256 for i in range(struct.unpack_from("<H", ico, 4)[0]))
    groups = found.get(RT_GROUP_ICON, [])
    sizes = sorted(group[6 + 14 * i] or 256 for group in groups[:1] for i in range(struct.unpack_from("<H", group, 4)[0]))
    if sizes != icon_sizes:
        wrong.append(f"icon sizes {sizes}, pellatine.ico has {icon_sizes}")
    images = set(found.get(RT_ICON, []))
    missing = [i for i in range(len(icon_sizes)) if ico[struct.unpack_from("<I", ico, 6 + 16 * i + 12)[0]:][
        :struct.unpack_from("<I", ico, 6 + 16 * i + 8)[0]] not in images]
    if missing:
        wrong.append(f"{len(missing)} of pellatine.ico's pictures not in the program")
    versions = found.get(RT_VERSION, [])
    fixed = versions[0].find(struct.pack("<I", 0xFEEF04BD)) if versions else -1
    if fixed < 0:
        wrong.append("no version resource")
    else:
        file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIII", versions[0], fixed + 8)
        file_version = (file_ms >> 16, file_ms & 0xFFFF, file_ls >> 16, file_ls & 0xFFFF)
        product_version = (product_ms >> 16, product_ms & 0xFFFF, product_ls >> 16, product_ls & 0xFFFF)
        if file_version != project_version() or product_version != project_version():
            wrong.append(f"version {file_version} / {product_version}, project() says {project_version()}")
        text = versions[0].decode("utf-16-le", errors="replace")
        if not re.search(r"FileVersion\x00+" + re.escape(project_version_text()) + r"\x00", text):
            wrong.append(f"no FileVersion string {project_version_text()} in the version resource")
    return wrong


def main(paths):
    failed = False
    for path in paths:
        wrong = problems(path)
        print(f"check_resources: {os.path.basename(path)}: " + ("; ".join(wrong) if wrong else
              f"the game's icon and version {'.'.join(map(str, project_version()))}"), file=sys.stderr)
        failed = failed or bool(wrong)
    return 1 if failed or not paths else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
