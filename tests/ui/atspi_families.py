#!/usr/bin/python3
"""Reads the families window of the running program through AT-SPI, as a
screen reader would: the window for the flag of Japan is there, its list of
families fills up to one row per family of the chooser, each row named by
what the family draws, and the colour emoji family comes first.

Usage: atspi_families.py   (on the session bus of the running program)
Exits 0 when all holds, and says what failed otherwise.
"""
import re
import sys

import pyatspi

from atspi_drive import application, by, descendants, fail, wait_for

ROW = re.compile(r"^.+: [01] of 1 character whole(, 1 (in pieces|missing))?; (colour|black and white)$")


def main():
    app = wait_for("tarvel application", application)
    window = wait_for("families window", lambda: by(app, pyatspi.ROLE_FRAME, "🇯🇵 in every family"))
    families = wait_for("list of families", lambda: by(window, pyatspi.ROLE_LIST, "Font families"))
    done = re.compile(r"^(\d+) of (\d+) families draw every character whole$")

    def progress():
        for label in descendants(window):
            if label.getRole() == pyatspi.ROLE_LABEL and done.match(label.name):
                return done.match(label.name)
        return None

    total = int(wait_for("the end of the measuring", progress).group(2))
    rows = [child.name for child in descendants(families) if child.getRole() == pyatspi.ROLE_LIST_ITEM]
    if len(rows) != total or total == 0:
        fail("%d rows for %d families" % (len(rows), total))
    for name in rows:
        if not ROW.match(name):
            fail("a row is named " + repr(name))
    if rows[0] != "Noto Color Emoji: 1 of 1 character whole; colour":
        fail("the first row is " + repr(rows[0]))
    print("atspi_families: %d rows, the first %r, the last %r" % (total, rows[0], rows[-1]))


if __name__ == "__main__":
    main()
