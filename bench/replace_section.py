#!/usr/bin/python3
"""Puts a section into a Markdown file in place of the one between the same
two marker lines, or at its end when it has none; the rest of the file is
left as it is. A bench script's section, in docs/performance.md.

Usage: replace_section.py FILE SECTION_FILE BEGIN_LINE END_LINE
"""
import os
import sys


def main():
    path, section, begin, end = sys.argv[1:]
    text = open(path, encoding="utf-8").read() if os.path.exists(path) else ""
    new = open(section, encoding="utf-8").read()
    if begin in text and end in text:
        head, rest = text.split(begin, 1)
        tail = rest.split(end, 1)[1]
        text = head + new.rstrip("\n") + tail
    else:
        text = text.rstrip("\n") + "\n\n" + new
    open(path, "w", encoding="utf-8").write(text)


if __name__ == "__main__":
    main()
