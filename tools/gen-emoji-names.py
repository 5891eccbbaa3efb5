#!/usr/bin/python3
"""Writes src/core/EmojiNames.inc: the names people say for emoji and symbols.

Sources, from Debian's packages:
  unicode-cldr-core: cldr/common/annotations/{en,ja}.xml (single characters and
    a few sequences) and cldr/common/annotationsDerived/{en,ja}.xml (sequences);
    only the short names (type="tts") are taken.
  unicode-data: emoji/emoji-test.txt, for the names CLDR lacks and for which
    sequences are on a line of it (whatever their qualification).

Each row is TARVEL_ROW(key, en, ja, on an emoji-test.txt line): the key is
the code points without U+FE0F (as CLDR writes them); en is CLDR's English
short name, else the emoji-test.txt name; ja is CLDR's Japanese one, or
empty. Rows are sorted by the key's UTF-8 bytes, which is code point order.
Each of the three is at most 255 bytes of UTF-8.

Usage: gen-emoji-names.py [--unicode-dir DIR] [--compare COMMITTED] [OUTPUT]
DIR defaults to /usr/share/unicode; OUTPUT to src/core/EmojiNames.inc beside
this folder ("-" writes to standard output). With --compare, OUTPUT must then
equal COMMITTED: exit status 1 when it differs, 77 when the sources are not
installed.
"""

import argparse
import filecmp
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

LANGUAGES = ("en", "ja")
VS16 = "\ufe0f"
# CLDR's mark for "inherit from the parent locale", which is no name.
INHERIT = "↑↑↑"


def cldr_version(unicode_dir):
    dtd = os.path.join(unicode_dir, "cldr", "common", "dtd", "ldml.dtd")
    with open(dtd, encoding="utf-8") as f:
        found = re.search(r'cldrVersion\s+CDATA\s+#FIXED\s+"([^"]+)"', f.read())
    if not found:
        sys.exit(f"gen-emoji-names: no cldrVersion in {dtd}")
    return found.group(1)


def read_tts(path):
    """The short names of one annotations file, by key without U+FE0F."""
    names = {}
    for node in ElementTree.parse(path).getroot().iter("annotation"):
        if node.get("type") != "tts":
            continue
        name = node.text or ""
        if not name or name == INHERIT:
            continue
        names.setdefault(node.get("cp").replace(VS16, ""), name)
    return names


def read_emoji_test(path):
    """(version, {key: name}, fully-qualified keys) of emoji-test.txt."""
    version = None
    names = {}
    fully = set()
    line_re = re.compile(r"^([0-9A-F ]+?)\s*;\s*([a-z-]+)\s*#\s*\S+\s+E\d+\.\d+\s+(.+?)\s*$")
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("# Version:"):
                version = line.split(":", 1)[1].strip()
                continue
            if not line.strip() or line.startswith("#"):
                continue
            found = line_re.match(line)
            if not found:
                sys.exit(f"gen-emoji-names: unreadable line in {path}: {line!r}")
            text = "".join(chr(int(cp, 16)) for cp in found.group(1).split())
            key = text.replace(VS16, "")
            names.setdefault(key, found.group(3))
            if found.group(2) == "fully-qualified":
                fully.add(key)
    if version is None:
        sys.exit(f"gen-emoji-names: no version line in {path}")
    return version, names, fully


def c_string(text, escape_all):
    """A C++ string literal of `text` in UTF-8; the key's code points as escapes."""
    out = []
    for ch in text:
        cp = ord(ch)
        if escape_all or cp < 0x20 or 0x7F <= cp < 0xA0 or ch in "\u200b\u200c\u200d\u200e\u200f\u2028\u2029\ufeff":
            out.append(f"\\u{cp:04X}" if cp <= 0xFFFF else f"\\U{cp:08X}")
        elif ch in '"\\':
            out.append("\\" + ch)
        else:
            out.append(ch)
    return '"' + "".join(out) + '"'


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--unicode-dir", default="/usr/share/unicode")
    parser.add_argument("--compare", metavar="COMMITTED")
    parser.add_argument("output", nargs="?", default=os.path.join(here, "..", "src", "core", "EmojiNames.inc"))
    args = parser.parse_args()

    common = os.path.join(args.unicode_dir, "cldr", "common")
    if args.compare and not all(os.path.exists(os.path.join(common, folder, "en.xml"))
                                for folder in ("annotations", "annotationsDerived")):
        print(f"gen-emoji-names: skipped, no CLDR data under {common} (package unicode-cldr-core)")
        sys.exit(77)
    if args.compare and not os.path.exists(os.path.join(args.unicode_dir, "emoji", "emoji-test.txt")):
        print(f"gen-emoji-names: skipped, no emoji-test.txt under {args.unicode_dir} (package unicode-data)")
        sys.exit(77)
    cldr = {}
    for language in LANGUAGES:
        single = read_tts(os.path.join(common, "annotations", language + ".xml"))
        derived = read_tts(os.path.join(common, "annotationsDerived", language + ".xml"))
        cldr[language] = {**derived, **single}
    emoji_version, test_names, fully = read_emoji_test(os.path.join(args.unicode_dir, "emoji", "emoji-test.txt"))

    keys = sorted(set(cldr["en"]) | set(cldr["ja"]) | set(test_names), key=lambda k: k.encode("utf-8"))
    rows = []
    for key in keys:
        en = cldr["en"].get(key) or test_names.get(key)
        if en is None:
            # Only Japanese has it: the Japanese name stands for English too.
            en = cldr["ja"][key]
        rows.append((key, en, cldr["ja"].get(key, ""), key in test_names))

    lacking = [k for k in fully if k not in cldr["en"]]
    lacking_sequences = [k for k in lacking if len(k) > 1]
    header = [
        "// Generated by tools/gen-emoji-names.py; do not edit.",
        f"// Sources: CLDR {cldr_version(args.unicode_dir)} (Debian unicode-cldr-core) annotations/ and"
        " annotationsDerived/ en.xml, ja.xml,",
        f"// short names only; emoji-test.txt of Emoji {emoji_version} (Debian unicode-data).",
        f"// Rows: {len(rows)}, sorted by key (code points without U+FE0F, UTF-8); English names from CLDR:"
        f" {sum(1 for k in keys if k in cldr['en'])},",
        f"// Japanese: {sum(1 for r in rows if r[2])}; on emoji-test.txt lines: {len(test_names)},"
        f" of which fully-qualified: {len(fully)};",
        f"// fully-qualified but without a CLDR name: {len(lacking)}, {len(lacking_sequences)} of them sequences.",
        "// Each row is TARVEL_ROW(key, en, ja, on an emoji-test.txt line); the includer defines TARVEL_ROW.",
    ]
    for row in rows:
        for text in row[:3]:
            if len(text.encode("utf-8")) > 255:
                sys.exit(f"gen-emoji-names: longer than 255 bytes: {text!r}")
    body = [f"TARVEL_ROW({c_string(k, True)}, {c_string(en, False)}, {c_string(ja, False)}, {'true' if t else 'false'})"
            for k, en, ja, t in rows]
    text = "\n".join(header + body) + "\n"
    if args.output == "-":
        sys.stdout.write(text)
    else:
        with open(args.output, "w", encoding="utf-8") as f:
            f.write(text)
    if args.compare and (args.output == "-" or not filecmp.cmp(args.output, args.compare, shallow=False)):
        sys.exit(f"gen-emoji-names: {args.output} differs from {args.compare}: "
                 "regenerate it with tools/gen-emoji-names.py and commit it")


if __name__ == "__main__":
    main()
