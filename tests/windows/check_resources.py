#!/usr/bin/env python3
"""Checks a Windows program's resources as Explorer reads them: the game's icon (every size of
packaging/icons/pellatine.ico), a version resource whose numbers are project()'s version, and, as
Windows reads it when the program starts, the application manifest (packaging/windows/
program.manifest: per-monitor DPI awareness v2, the supported Windows versions, UTF-8 as the code
page) under the resource id a program's own manifest has.

    check_resources.py PROGRAM.exe [...]      # exits non-zero, saying why, if any lacks them
"""

import os
import re
import struct
import sys
import xml.etree.ElementTree as ElementTree

REPO_ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
CREATEPROCESS_MANIFEST_RESOURCE_ID = 1
WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"


def project_version_text():
    """The version in CMakeLists.txt's project(), as written there ("1.0")."""
    with open(os.path.join(REPO_ROOT, "CMakeLists.txt"), encoding="utf-8") as file:
        return re.search(r"project\(Pellatine VERSION ([0-9.]+)", file.read()).group(1)


def project_version():
    """The same as the four numbers of a version resource: 1.0 is (1, 0, 0, 0)."""
    numbers = project_version_text().split(".")
    return tuple(int(n) for n in (numbers + ["0"] * 4)[:4])


def resources(image, ids=None):
    """{type: [data bytes, ...]} from the PE file's resource section; with `ids` (a dict), also
    {type: [resource id, ...]} in the same order into it."""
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
        for name, names in entries(types & 0x7FFFFFFF):
            for _language, leaf in entries(names & 0x7FFFFFFF):
                data_rva, size = struct.unpack_from("<II", image, root + leaf)
                start = offset(data_rva)
                found.setdefault(kind, []).append(image[start:start + size])
                if ids is not None:
                    ids.setdefault(kind, []).append(name)
    return found


def manifest_problems(found, ids):
    """What is wrong with the program's manifest: missing, under another id, or not saying what
    packaging/windows/program.manifest says."""
    manifests = found.get(RT_MANIFEST, [])
    if not manifests:
        return ["no application manifest"]
    if ids.get(RT_MANIFEST) != [CREATEPROCESS_MANIFEST_RESOURCE_ID]:
        return [f"manifests under ids {ids.get(RT_MANIFEST)}, Windows reads one under id 1 alone"]
    with open(os.path.join(REPO_ROOT, "packaging", "windows", "program.manifest"), "rb") as file:
        if manifests[0] != file.read():
            return ["a manifest other than packaging/windows/program.manifest"]
    try:
        root = ElementTree.fromstring(manifests[0])
    except ElementTree.ParseError as error:
        return [f"a manifest Windows cannot read: {error}"]
    said = {element.tag.split("}")[-1]: (element.text or "").strip() for element in root.iter()}
    wrong = []
    if not said.get("dpiAwareness", "").startswith("PerMonitorV2"):
        wrong.append(f"DPI awareness {said.get('dpiAwareness')!r}, not per-monitor v2")
    if said.get("activeCodePage") != "UTF-8":
        wrong.append(f"code page {said.get('activeCodePage')!r}, not UTF-8")
    systems = [element.get("Id") for element in root.iter() if element.tag.endswith("supportedOS")]
    if WINDOWS_10 not in systems:
        wrong.append(f"supported systems {systems} without Windows 10 and 11")
    return wrong


def problems(path):
    ids = {}
    with open(path, "rb") as file:
        found = resources(file.read(), ids)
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
    return wrong + manifest_problems(found, ids)


def main(paths):
    failed = False
    for path in paths:
        wrong = problems(path)
        print(f"check_resources: {os.path.basename(path)}: " + ("; ".join(wrong) if wrong else
              f"the game's icon, version {'.'.join(map(str, project_version()))} and manifest"), file=sys.stderr)
        failed = failed or bool(wrong)
    return 1 if failed or not paths else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
