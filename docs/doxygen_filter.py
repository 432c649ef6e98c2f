#!/usr/bin/env python3
"""Reads a header as Doxygen should see it, on standard output, line for line.

The headers are written with plain `//` comments in the house style: a paragraph on top that
says what the file offers, section banners, and a comment block right above each declaration.
This filter makes those comments documentation without changing a line number:
- the opening paragraph becomes the file's description (`@file` takes the `#pragma once` line);
- a comment block directly above code documents that code; consecutive declarations under one
  comment (overloads) become a member group that shares it;
- a trailing `// ...` on a line of code documents the member on that line;
- banners (`// ----` and the text between them) and blocks followed by a blank line stay
  plain comments.
"""
import re
import sys

COMMENT = re.compile(r"^(\s*)//(?!/)(.*)$")
BANNER = re.compile(r"^\s*//\s*-{10,}\s*$")


def escape(text):
    """Comment text as Doxygen prints it: backslashes of Windows paths, tags of XML examples,
    mail addresses and ampersands are text, not commands."""
    parts = text.split("`")
    for i in range(0, len(parts), 2):  # code spans (odd parts) stay verbatim
        for ch in "\\<>@&$#%":
            parts[i] = parts[i].replace(ch, "\\" + ch)
    return "`".join(parts)


def doc(line):
    """A plain comment line made a documentation line."""
    m = COMMENT.match(line)
    return m.group(1) + "///" + escape(m.group(2))


def is_code(line):
    stripped = line.strip()
    return bool(stripped) and not stripped.startswith("//") and not stripped.startswith("#")


def is_group(run):
    """True for two or more complete declarations (inline bodies allowed), no type definition."""
    depth = 0
    statements = 0
    for line in run:
        code = line.split("//", 1)[0]
        if re.match(r"^\s*(class|struct|enum|union|namespace)\b", code) and "{" in code:
            return False
        for ch in code:
            if ch in "({":
                depth += 1
            elif ch in ")}":
                depth -= 1
                if depth < 0:
                    return False
        if depth == 0 and code.rstrip().endswith((";", "}")):
            statements += 1
    return depth == 0 and statements > 1


def trailing_comment(line):
    """A line of code ending with a `//` comment outside string literals: `///<` for Doxygen."""
    if not is_code(line):
        return line
    in_string = False
    for i, ch in enumerate(line):
        if ch == '"' and (i == 0 or line[i - 1] != "\\"):
            in_string = not in_string
        elif not in_string and line.startswith("//", i) and not line.startswith("///", i):
            if i > 0 and line[i - 1] in " \t":
                return line[:i] + "///<" + escape(line[i + 2:])
            return line
    return line


def convert(lines):
    out = list(lines)
    n = len(lines)
    i = 0
    # The opening paragraph: the file's description.
    while i < n and COMMENT.match(lines[i]):
        out[i] = doc(lines[i])
        i += 1
    if i > 0:
        while i < n and not lines[i].strip():
            i += 1
        if i < n and lines[i].strip() == "#pragma once":
            out[i] = "/// @file"
            i += 1
    in_banner = False
    while i < n:
        line = lines[i]
        if BANNER.match(line):
            in_banner = not in_banner
            i += 1
            continue
        if in_banner or not COMMENT.match(line):
            out[i] = trailing_comment(line)
            i += 1
            continue
        start = i
        while i < n and COMMENT.match(lines[i]) and not BANNER.match(lines[i]):
            i += 1
        if i >= n or not is_code(lines[i]):
            continue  # a free-standing comment: not documentation
        for k in range(start, i):
            out[k] = doc(lines[k])
        # The declarations under the comment: up to a blank line or the next comment.
        first = i
        while i < n and is_code(lines[i]):
            out[i] = trailing_comment(lines[i])
            i += 1
        run = lines[first:i]
        if is_group(run):
            out[first] = re.sub(r"^(\s*)", r"\1/**@{*/ ", out[first], count=1)
            out[i - 1] = out[i - 1] + " /**@}*/"
    return out


def main():
    with open(sys.argv[1], encoding="utf-8", errors="surrogateescape") as f:
        lines = f.read().split("\n")
    sys.stdout.write("\n".join(convert(lines)))


if __name__ == "__main__":
    main()
