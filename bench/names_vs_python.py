#!/usr/bin/env python3
"""`tarvel-units --names` against a Python script naming the same characters
from the same data, on 10^6 characters, side by side in one run.

Usage: bench/names_vs_python.py TARVEL_UNITS [RUNS] [--unicode-dir DIR]

The input is 1000 lines of 1000 characters each in the code point list
notation: the fully-qualified emoji of emoji-test.txt (single code points and
sequences: flags, keycaps, skin tones, ZWJ families, tag flags) in turn with
ASCII letters, so that characters follow each other as people type them.

The Python script reads the data Tarvel's names table is made from, CLDR 41's
English short names (type="tts") in DIR/cldr/common/annotations/en.xml and
DIR/cldr/common/annotationsDerived/en.xml (Debian's unicode-cldr-core), and
the names of DIR/emoji/emoji-test.txt (Emoji 15.0, Debian's unicode-data).
Python has no grapheme cluster breaking of its own; it takes at each place
the longest known emoji (compared without U+FE0F, trying only lengths that a
key starting with that code point can have), which finds the same characters
in this input. A single code point gets its Unicode name, as
tarvel-units prints it. Both outputs must be the same, line for line.

Prints the medians of RUNS whole runs (default 11) and their ratio, by wall
time and by CPU time (user + system; steadier on a busy machine).
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time
import unicodedata

PYTHON_NAMER = r'''
import sys, unicodedata
import xml.etree.ElementTree as ET
root = sys.argv[1]
VS16 = "\ufe0f"
names = {}
for sub in ("annotations", "annotationsDerived"):
    for node in ET.parse(f"{root}/cldr/common/{sub}/en.xml").getroot().iter("annotation"):
        if node.get("type") == "tts" and node.text and node.text != "\u2191\u2191\u2191":
            names.setdefault(node.get("cp").replace(VS16, ""), node.text)
with open(f"{root}/emoji/emoji-test.txt", encoding="utf-8") as f:
    for line in f:
        if line.startswith("#") or ";" not in line:
            continue
        cps, rest = line.split(";", 1)
        key = "".join(chr(int(c, 16)) for c in cps.split()).replace(VS16, "")
        names.setdefault(key, rest.split("#", 1)[1].split(None, 2)[2].strip())
# The longest key starting with each code point, so that most places try few lengths.
longest = {}
for k in names:
    longest[k[0]] = max(longest.get(k[0], 0), len(k))
out = sys.stdout
first = True
for line in sys.stdin:
    text = "".join(chr(int(x[1:], 16) if x.startswith("$") else int(x)) for x in line.rstrip("\n").split("#") if x.strip())
    if not first:
        out.write("\n")
    first = False
    i, n = 0, len(text)
    while i < n:
        # Two code points or more, U+FE0F not counted in the key's length.
        for j in range(min(n, i + 2 * longest.get(text[i], 0)), i + 1, -1):
            key = text[i:j].replace(VS16, "")
            if key in names:
                break
        else:
            j = i + 1
        piece = text[i:j]
        labels = " ".join("U+%04X" % ord(c) for c in piece)
        if len(piece) == 1:
            name = unicodedata.name(piece, "")
        else:
            name = names.get(piece.replace(VS16, ""))
        out.write(f"{labels} {name}\n")
        i = j
'''


def read_emoji(unicode_dir):
    """The fully-qualified emoji of emoji-test.txt, but for the lone skin tones
    and hair styles (which join the character before them)."""
    emoji = []
    with open(os.path.join(unicode_dir, "emoji", "emoji-test.txt"), encoding="utf-8") as f:
        for line in f:
            if "; fully-qualified" not in line:
                continue
            text = "".join(chr(int(c, 16)) for c in line.split(";")[0].split())
            # Python's own Unicode is older than 15.0: leave out single code
            # points it can't name, so that the outputs can be compared.
            if len(text) == 1 and not unicodedata.name(text, ""):
                continue
            emoji.append(text)
    return emoji


def make_input(path, emoji, lines=1000, per_line=1000):
    letters = "TarvelABCxyz"
    k = 0
    with open(path, "w", encoding="ascii") as f:
        for _ in range(lines):
            items = []
            for i in range(per_line):
                if i % 2 == 0:
                    text = emoji[k % len(emoji)]
                    k += 1
                else:
                    text = letters[(k + i) % len(letters)]
                items.extend("#$%X" % ord(c) for c in text)
            f.write("".join(items) + "\n")


def one_run(cmd, path):
    """Wall time and CPU time (user + system) in seconds of one whole run."""
    with open(path, "rb") as stdin, open(os.devnull, "wb") as null:
        t0 = time.perf_counter()
        proc = subprocess.Popen(cmd, stdin=stdin, stdout=null)
        _, status, usage = os.wait4(proc.pid, 0)
        wall = time.perf_counter() - t0
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{cmd[0]} failed with status {os.waitstatus_to_exitcode(status)}")
    return wall, usage.ru_utime + usage.ru_stime


def output_of(cmd, path):
    with open(path, "rb") as stdin:
        return subprocess.run(cmd, stdin=stdin, stdout=subprocess.PIPE, check=True).stdout


def main():
    args = sys.argv[1:]
    unicode_dir = "/usr/share/unicode"
    if "--unicode-dir" in args:
        at = args.index("--unicode-dir")
        unicode_dir = args[at + 1]
        del args[at:at + 2]
    if len(args) not in (1, 2):
        sys.exit(__doc__)
    units = args[0]
    runs = int(args[1]) if len(args) == 2 else 11
    ours_cmd = [units, "--names"]
    python_cmd = [sys.executable, "-c", PYTHON_NAMER, unicode_dir]
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "list")
        make_input(path, read_emoji(unicode_dir))
        ours_out, python_out = output_of(ours_cmd, path), output_of(python_cmd, path)
        if ours_out != python_out:
            a, b = ours_out.decode().splitlines(), python_out.decode().splitlines()
            differing = [(x, y) for x, y in zip(a, b) if x != y]
            sys.exit(f"the outputs differ: {len(a)} against {len(b)} lines, {len(differing)} differ; first: "
                     f"{differing[:1]}")
        characters = ours_out.count(b"\n") - ours_out.count(b"\n\n")
        ours, python = [], []
        for _ in range(runs):  # interleaved, so that a slow spell of the machine hits both alike
            ours.append(one_run(ours_cmd, path))
            python.append(one_run(python_cmd, path))
    print(f"medians of {runs} whole runs naming {characters} characters, milliseconds (stdout to /dev/null)")
    for what, index in (("wall", 0), ("CPU ", 1)):
        o = statistics.median(run[index] for run in ours) * 1000
        p = statistics.median(run[index] for run in python) * 1000
        print(f"  {what}: tarvel-units --names {o:8.1f}   python {p:8.1f}   python/tarvel-units {p / o:5.1f}x")


if __name__ == "__main__":
    main()
