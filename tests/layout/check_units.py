#!/usr/bin/env python3
"""Checks the unit graph and where Qt may be included.

Every folder of the library includes only the folders it may depend on, so the units form a
tree (transfer -> library units -> language -> platform), and Qt headers appear only in the
sources of platform/gui and platform/settings, never in a public header.
Usage: check_units.py SOURCE_ROOT
"""
import pathlib
import re
import sys

PLATFORM = ["platform/core", "platform/files", "platform/session", "platform/desktop",
            "platform/settings", "platform/gui"]

# Folder -> the folders its files may include (besides itself).
ALLOWED = {
    "platform/core": [],
    "platform/files": ["platform/core"],
    "platform/session": ["platform/core", "platform/files"],
    "platform/desktop": ["platform/core", "platform/files", "platform/session"],
    "platform/settings": ["platform/core", "platform/files", "platform/desktop"],
    "platform/gui": ["platform/core", "platform/files"],
    "language": PLATFORM,
    "library/geometry": PLATFORM,
    "library/text": PLATFORM + ["library/geometry"],
    "library/disk": PLATFORM + ["library/text", "library/geometry"],
    "library/imaging": PLATFORM + ["library/text", "library/disk", "library/geometry"],
    "library/registry": PLATFORM + ["library/text", "library/geometry"],
    "transfer": PLATFORM + ["language", "library/text", "library/disk", "library/geometry"],
}
QT_ALLOWED = ["platform/gui", "platform/settings"]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)


def folder_of(path):
    """The checked folder a file or include path belongs to, or None."""
    text = str(path)
    for folder in sorted(ALLOWED, key=len, reverse=True):
        if text == folder or text.startswith(folder + "/"):
            return folder
    return None


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    problems = []
    for file in sorted(root.glob("**/*")):
        if file.suffix not in (".h", ".cpp"):
            continue
        relative = file.relative_to(root)
        folder = folder_of(relative)
        if folder is None:
            continue
        internal = "internal" in relative.parts
        for kind, target in INCLUDE.findall(file.read_text(encoding="utf-8", errors="replace")):
            if kind == "<":
                if re.match(r"Q[A-Za-z]+$", target) or target.startswith("Qt"):
                    public_header = file.suffix == ".h" and not internal
                    if folder not in QT_ALLOWED or public_header:
                        problems.append(f"{relative}: includes Qt <{target}>")
                continue
            other = folder_of(target)
            if other is None or other == folder:
                if "/internal/" in target and not target.startswith(folder + "/"):
                    problems.append(f"{relative}: includes another folder's internal {target}")
                continue
            if other not in ALLOWED[folder]:
                problems.append(f"{relative}: {folder} must not include {target}")
            elif "/internal/" in target:
                problems.append(f"{relative}: includes another folder's internal {target}")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
