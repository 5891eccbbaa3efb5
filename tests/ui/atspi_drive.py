#!/usr/bin/python3
"""Drives the running tarvel through AT-SPI, as a screen reader or a test
robot would: finds Form1, reads how Edit2 describes its characters, presses
Button1 and reads Edit3, then converts an invalid list and checks that the
error box is a modal child of the window, closes it with OK and checks that
the window goes on working.

Usage: atspi_drive.py   (on the session bus of the running program)
Exits 0 when all holds, and says what failed otherwise.
"""
import re
import sys
import time

import pyatspi
from gi.repository import GLib

SAMPLE_LISTING = "#$D83D#$DEBA#$D83D#$DEAB#$D83D#$DD2F"


def fail(message):
    sys.exit("atspi_drive: " + message)


def wait_for(what, find, seconds=20.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            found = find()
        except GLib.GError:
            # An object went away while the tree was walked (a box that
            # is closing): look again.
            found = None
        if found is not None:
            return found
        time.sleep(0.1)
    fail("no " + what + " within %.0f s" % seconds)


def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name.lower() == "tarvel":
            return app
    return None


def by(node, role, name=None, description=None):
    for child in descendants(node):
        if child.getRole() != role:
            continue
        if name is not None and child.name != name:
            continue
        if description is not None and not child.description.startswith(description):
            continue
        return child
    return None


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def press(button):
    button.queryAction().doAction(0)


def main():
    app = wait_for("tarvel application", application)
    form = wait_for("Form1 frame", lambda: by(app, pyatspi.ROLE_FRAME, "Form1"))
    if not form.getState().contains(pyatspi.STATE_SHOWING):
        fail("Form1 is not showing")
    button = wait_for("Button1", lambda: by(form, pyatspi.ROLE_PUSH_BUTTON))
    if not button.name.startswith("Button1"):
        fail("the button's accessible name does not start with its caption: " + button.name)
    edits = [e for e in descendants(form) if e.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)]
    if len(edits) != 3:
        fail("expected the three edit fields, found %d" % len(edits))
    edit1, edit2, edit3 = sorted(edits, key=lambda e: e.queryComponent().getExtents(pyatspi.WINDOW_COORDS).y)
    # From its first look the screen reader hears Edit2's characters named
    # and counted: the design text's five characters, units and bytes.
    if not re.search(r"5 · .*5 · .*5 · .*5$", edit2.description):
        fail("Edit2 does not describe its characters: " + repr(edit2.description))

    press(button)
    wait_for("the sample's listing in Edit3", lambda: True if text_of(edit3) == SAMPLE_LISTING else None)
    print("atspi_drive: Button1 converted the sample: Edit3 holds " + text_of(edit3))

    edit1.queryEditableText().setTextContents("#$41#xyz")
    press(button)
    box = wait_for("error box", lambda: next((d for d in descendants(app)
                                               if d.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG)), None))
    if not box.getState().contains(pyatspi.STATE_MODAL):
        fail("the error box is not modal")
    if "'xyz' は整数ではありません." not in box.description:
        fail("the error box is described as: " + box.description)
    shown = box.description
    if text_of(edit2) != "":
        fail("Edit2 is not empty after the error")
    ok = wait_for("OK button", lambda: by(box, pyatspi.ROLE_PUSH_BUTTON))
    press(ok)
    wait_for("the box to close", lambda: None if any(
        d.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG) for d in descendants(app)) else True)
    print("atspi_drive: the invalid item opened a modal error box: " + shown)

    edit1.queryEditableText().setTextContents("#65")
    press(button)
    wait_for("the window to go on working", lambda: True if text_of(edit3) == "#$0041" else None)
    print("atspi_drive: after the box, Button1 still converts: Edit3 holds " + text_of(edit3))


if __name__ == "__main__":
    main()
