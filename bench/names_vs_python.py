#!/usr/bin/env python3
"""`tarvel-units --names` against a Python script naming the same characters
from the same data, on 10^6 characters, side by side in one run.

Usage: bench/names_vs_python.py TARVEL_UNITS [RUNS] [--language TAG] [--tools DIR]

The input is 1000 lines of 1000 characters each in the code point list
notation: the fully-qualified emoji of Emoji 17.0 (single code points and
sequences: flags, keycaps, skin tones, ZWJ families, tag flags; as
emojibase-data lists them, without the lone components) in turn with ASCII
letters, so that characters follow each other as people type them.

The Python script reads the data Tarvel's names are made from, CLDR 48's
short names (type "tts") in the JSON files of the npm packages
cldr-annotations-full and cldr-annotations-derived-full under DIR
(tools/node_modules by default; `cd tools && npm ci` installs them): with
--language TAG, that locale's and English's; without, English's. Python has
no grapheme cluster breaking of its own; it takes at each place the longest
known emoji (compared without U+FE0F, trying only lengths that a key
starting with that code point can have), which finds the same characters in
this input. A single code point gets its Unicode name (with --language, an
emoji gets the locale's name, then English's), as tarvel-units prints it.
Both outputs must be the same, line for line. TAG must be a locale whose
only parent is the root, such as de: the script does not walk CLDR's
parents.

Prints the medians of RUNS whole runs (default 11) and their ratio, by wall
time and by CPU time (user + system; steadier on a busy machine).
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time
import unicodedata
from whole_runs import one_run, output_of

PYTHON_NAMER = r'''
import json, sys, unicodedata
tools, language = sys.argv[1], sys.argv[2]
VS16 = "\ufe0f"

def tts(tag):
    names = {}
    for package, top in (("cldr-annotations-derived-full", "annotationsDerived"),
                         ("cldr-annotations-full", "annotations")):
        try:
            with open(f"{tools}/{package}/{top}/{tag}/annotations.json", encoding="utf-8") as f:
                table = json.load(f)[top]["annotations"]
        except FileNotFoundError:
            continue
        for key, value in table.items():
            name = value.get("tts", [None])[0]
            if name and name != "\u2191\u2191\u2191":
                names[key.replace(VS16, "")] = name
    return names

english = tts("en")
own = tts(language) if language else {}
with open(f"{tools}/emojibase-data/en/data.json", encoding="utf-8") as f:
    emoji = set()
    for e in json.load(f):
        for x in [e] + e.get("skins", []):
            emoji.add(x["emoji"].replace(VS16, ""))
# The longest key starting with each code point, so that most places try few lengths.
longest = {}
for k in english:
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
            if key in english:
                break
        else:
            j = i + 1
        piece = text[i:j]
        key = piece.replace(VS16, "")
        labels = " ".join("U+%04X" % ord(c) for c in piece)
        if len(piece) == 1 and not (language and key in emoji):
            name = unicodedata.name(piece, "")
        else:
            name = own.get(key) or english.get(key) or " + ".join(unicodedata.name(c, "") for c in piece)
        out.write(f"{labels} {name}\n")
        i = j
'''


def read_emoji(tools):
    """The fully-qualified emoji of Emoji 17.0, but for the lone skin tones and
    hair styles (which join the character before them) and the lone regional
    indicators (which pair)."""
    emoji = []
    with open(os.path.join(tools, "emojibase-data", "en", "data.json"), encoding="utf-8") as f:
        for e in json.load(f):
            if e.get("group") in (None, 2):
                continue
            for text in [e["emoji"]] + [s["emoji"] for s in e.get("skins", [])]:
                # Python's own Unicode is older than 17.0: leave out single code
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


def main():
    args = sys.argv[1:]
    tools = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "node_modules")
    language = ""
    for option in ("--tools", "--language"):
        if option in args:
            at = args.index(option)
            if option == "--tools":
                tools = args[at + 1]
            else:
                language = args[at + 1]
            del args[at:at + 2]
    if len(args) not in (1, 2):
        sys.exit(__doc__)
    if not os.path.isdir(os.path.join(tools, "cldr-annotations-full")):
        sys.exit(f"no CLDR packages under {tools} (cd tools && npm ci)")
    units = args[0]
    runs = int(args[1]) if len(args) == 2 else 11
    ours_cmd = [units, "--names"] + (["--language", language] if language else [])
    python_cmd = [sys.executable, "-c", PYTHON_NAMER, tools, language]
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "list")
        make_input(path, read_emoji(tools))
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
    option = " --language " + language if language else ""
    print(f"medians of {runs} whole runs naming {characters} characters, milliseconds (stdout to /dev/null)")
    for what, index in (("wall", 0), ("CPU ", 1)):
        o = statistics.median(run[index] for run in ours) * 1000
        p = statistics.median(run[index] for run in python) * 1000
        print(f"  {what}: tarvel-units --names{option} {o:8.1f}   python {p:8.1f}   python/tarvel-units {p / o:5.1f}x")


if __name__ == "__main__":
    main()
