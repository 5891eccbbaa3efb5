#!/usr/bin/env python3
"""Every format named for a language, read back by that language's own tools.

Usage: read_back.py TARVEL_UNITS [LANGUAGE...]

For each language, tarvel-units writes a table of hostile texts, random
texts and every line of emoji-test.txt in the language's format; the texts
are put where the language reads text (a string literal, a CSS string, an
HTML text node and attribute, a URL path) in one program or document, which
the language's compiler or parser reads back once for all of them. What it
gives must be the input exactly, in the language's own string units (UTF-16
units, code points or UTF-8 bytes), except for the characters the language
has no way to write: those must be U+FFFD, and tarvel-units must say so for
that input and exit with 3. Swift is left out: Debian has no compiler for it.

"round-trip" reads every format back with tarvel-units --from instead.
"""

import html.parser
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import urllib.parse
import xml.parsers.expat

EMOJI_TEST = "/usr/share/unicode/emoji/emoji-test.txt"

# Texts as lists of UTF-16 units.


def units_of(s):
    """The UTF-16 units of a Python string; a lone surrogate stays one unit."""
    out = []
    for ch in s:
        c = ord(ch)
        if c > 0xFFFF:
            c -= 0x10000
            out += [0xD800 + (c >> 10), 0xDC00 + (c & 0x3FF)]
        else:
            out.append(c)
    return out


def code_points(units):
    """Code points of UTF-16 units: a pair as one, an unpaired surrogate as itself."""
    out, i = [], 0
    while i < len(units):
        u = units[i]
        if 0xD800 <= u < 0xDC00 and i + 1 < len(units) and 0xDC00 <= units[i + 1] < 0xE000:
            out.append(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00))
            i += 2
        else:
            out.append(u)
            i += 1
    return out


def is_surrogate(c):
    return 0xD800 <= c <= 0xDFFF


def html_unwritable(c):
    return ((c < 0x20 and c not in (0x09, 0x0A, 0x0C, 0x0D)) or 0x7F <= c <= 0x9F or is_surrogate(c)
            or 0xFDD0 <= c <= 0xFDEF or (c & 0xFFFE) == 0xFFFE)


def xml_unwritable(c):
    return (c < 0x20 and c not in (0x09, 0x0A, 0x0D)) or is_surrogate(c) or c in (0xFFFE, 0xFFFF)


def css_unwritable(c):
    return c == 0 or is_surrogate(c)


def replaced(units, unwritable):
    """The code points of `units` with each unwritable one as U+FFFD, and whether there was one."""
    cps = [0xFFFD if unwritable(c) else c for c in code_points(units)]
    return cps, cps != code_points(units)


def utf8_hex(cps):
    return " ".join("%02X" % b for b in "".join(map(chr, cps)).encode("utf-8"))


def hexes(values):
    return " ".join("%X" % v for v in values)


def hostile_texts():
    """Texts that have broken notations: every ASCII character, the controls,
    escapes that look like others, trigraphs, digits after an escape, the
    largest code points, surrogates paired and not."""
    texts = [
        "", "A", 'say "hi"', "it's", "back\\slash", "back\\\\double", "\\u0041", "\\U0001F600", "\\x41",
        "\\n literally", "line\nbreak", "cr\rlf\r\n", "tab\tform\fvt\v", "bell\a\b", "\x00", "nul\x00end",
        "\x00\x00", "0\x001", "$var @list `tick` ${x}", "#{ruby} %s %d %% %25", "??= ??/ ??' ??( ??) ??! ??< ??> ??-",
        "???", "?\"", "&amp; &lt; &#x41; &#65;", "<p>&</p>", "a]]>b", "%F0%9F%98%80", "+ space", "/path?q=1#frag",
        "\u0080", "\u0085\u009f", "\u00a0", "\u0081A", "\u007f", "\x1b[31m", "\u2028\u2029", "\ufeff",
        "\ufffd", "\ufffe\uffff", "\ufdd0\ufdef", "\U0010FFFF", "\U0010FFFE", "\U000FFFFF", "\U00010000",
        "\U0001F600", "\U0001F1EF\U0001F1F5", "\U0001F468\u200d\U0001F469\u200d\U0001F467",
        "e\u0301", "\u00e9", "A1", "\u00e91", "\u00e9F", "\U0001F6BA0", "\U0001F6BAf", "\u00ff\u0100",
        "".join(map(chr, range(0x20, 0x7F))), "".join(map(chr, range(0x00, 0x20))) + "\x7f",
        "".join(map(chr, range(0x80, 0xA1))), "\\", "\"", "'", "\\\"", "*/ /* // -->", "\t",
    ]
    out = [units_of(t) for t in texts]
    # Unpaired surrogates, alone, at the ends, reversed, doubled, next to a pair.
    out += [[0xD800], [0xDFFF], [0x41, 0xD83D], [0xDE00, 0x41], [0xDE00, 0xD83D], [0xD800, 0xD800, 0xDC00],
            [0xDBFF, 0xDFFF, 0xDC00], [0xD83D, 0x30], [0xDE00, 0x46]]
    return out


def random_texts(count, seed=21):
    rng = random.Random(seed)
    out = []
    for _ in range(count):
        text = []
        for _ in range(rng.randint(0, 30)):
            kind = rng.randrange(7)
            if kind == 0:
                text.append(rng.randrange(0x00, 0xA0))
            elif kind == 1:
                text.append(rng.randrange(0x20, 0x7F))
            elif kind == 2:
                text.append(rng.randrange(0xA0, 0xD800))
            elif kind == 3:
                text.append(rng.randrange(0xE000, 0x10000))
            elif kind == 4:
                text += units_of(chr(rng.randrange(0x10000, 0x110000)))
            else:
                text.append(rng.randrange(0xD800, 0xE000))
        out.append(text)
    return out


def emoji_texts():
    if not os.path.exists(EMOJI_TEST):
        sys.exit(f"{EMOJI_TEST} is missing: install unicode-data (scripts/packages.sh)")
    with open(EMOJI_TEST, encoding="utf-8") as f:
        return [units_of(line.rstrip("\n")) for line in f]


def all_texts():
    return hostile_texts() + random_texts(1500) + emoji_texts()


# Writing with tarvel-units.


def run_lines(tarvel, args, lines, what):
    """tarvel-units with one input per line; its output lines, and which inputs it reported lossy."""
    stdin = "".join(line + "\n" for line in lines).encode("utf-8")
    run = subprocess.run([tarvel, *args], input=stdin, capture_output=True, check=False)
    out = run.stdout.decode("utf-8", "surrogateescape").split("\n")
    if out[-1] != "" or len(out) != len(lines) + 1:
        sys.exit(f"{what}: {len(out) - 1} lines for {len(lines)} inputs\n{run.stderr.decode()[:3000]}")
    lossy = set()
    for message in run.stderr.decode("utf-8").splitlines():
        prefix = "tarvel-units: line "
        if not message.startswith(prefix) or "shown as U+FFFD" not in message:
            sys.exit(f"{what}: unexpected message: {message}")
        lossy.add(int(message[len(prefix):].split(":")[0]) - 1)
    if run.returncode != (3 if lossy else 0):
        sys.exit(f"{what}: exit status {run.returncode} with {len(lossy)} inputs reported lossy")
    return out[:-1], [i in lossy for i in range(len(lines))]


def utf16_lines(texts):
    return [" ".join("%04X" % u for u in t) for t in texts]


def write_all(tarvel, fmt, texts):
    """Each text in `fmt` by tarvel-units, and for each whether it reported U+FFFD."""
    return run_lines(tarvel, ["--from", "utf16", "--format", fmt], utf16_lines(texts), fmt)


# Comparison.


class Failures:
    def __init__(self):
        self.count = 0

    def check(self, language, texts, written, reported, got, expected):
        """`got` and `expected`: per text, a line of hexadecimal values;
        `expected` also says whether U+FFFD had to be written."""
        if len(got) != len(texts):
            self.fail(language, f"read back {len(got)} texts of {len(texts)}")
            return
        shown = 0
        for i, text in enumerate(texts):
            want, lossy = expected[i]
            if got[i] == want and reported[i] == lossy:
                continue
            self.count += 1
            shown += 1
            if shown <= 5:
                print(f"FAIL {language}: text {i} (units {hexes(text)})\n  written:  {written[i]}\n"
                      f"  read:     {got[i]}\n  expected: {want}\n  reported lossy: {reported[i]}, "
                      f"expected: {lossy}", file=sys.stderr)
        print(f"{language}: {len(texts) - shown} of {len(texts)} texts read back as written")

    def fail(self, language, message):
        self.count += 1
        print(f"FAIL {language}: {message}", file=sys.stderr)


def expect_units(texts):
    return [(hexes(t), False) for t in texts]


def expect_code_points(texts, unwritable=lambda c: False):
    out = []
    for t in texts:
        cps, lossy = replaced(t, unwritable)
        out.append((hexes(cps), lossy))
    return out


def expect_utf8(texts, unwritable=is_surrogate):
    out = []
    for t in texts:
        cps, lossy = replaced(t, unwritable)
        out.append((utf8_hex(cps), lossy))
    return out


def run_tool(language, argv, cwd, **kwargs):
    run = subprocess.run(argv, cwd=cwd, capture_output=True, check=False, **kwargs)
    if run.returncode != 0:
        err = (run.stderr or b"").decode("utf-8", "replace")
        sys.exit(f"{language}: {' '.join(argv)} failed ({run.returncode}):\n{err[:3000]}")
    return run.stdout.decode("ascii").splitlines()


def tool(path, package):
    """Debian's tool at `path`, by its path: another install may come first on PATH."""
    if not os.path.exists(path):
        sys.exit(f"{path} is missing: install {package} (scripts/packages.sh)")
    return path


def chunks(items, size):
    return [items[i:i + size] for i in range(0, len(items), size)]


# The languages, one function each: (tarvel, texts, work folder, failures).


def check_python(tarvel, texts, work, failures):
    written, reported = write_all(tarvel, "python", texts)
    program = ("T = [\n" + "".join(f'    "{w}",\n' for w in written) + "]\n"
               "for t in T:\n    print(' '.join('%X' % ord(c) for c in t))\n")
    with open(os.path.join(work, "read.py"), "w", encoding="ascii") as f:
        f.write(program)
    got = run_tool("python", [tool("/usr/bin/python3", "python3"), "read.py"], work)
    failures.check("python", texts, written, reported, got, expect_code_points(texts))


def check_perl(tarvel, texts, work, failures):
    written, reported = write_all(tarvel, "perl", texts)
    program = ("no warnings;\nmy @t = (\n" + "".join(f'    "{w}",\n' for w in written) + ");\n"
               "for my $t (@t) { print join(' ', map { sprintf '%X', ord } split //, $t), \"\\n\" }\n")
    with open(os.path.join(work, "read.pl"), "w", encoding="ascii") as f:
        f.write(program)
    got = run_tool("perl", [tool("/usr/bin/perl", "perl"), "read.pl"], work)
    failures.check("perl", texts, written, reported, got, expect_code_points(texts))


def node():
    """Debian's node when its nodejs package is installed, else the node on PATH."""
    if os.path.exists("/usr/bin/node"):
        return "/usr/bin/node"
    found = shutil.which("node")
    if found is None:
        sys.exit("node is missing: install nodejs (scripts/packages.sh)")
    return found


NODE_PRINT = ("for (const s of T) console.log(Array.from({length: s.length}, "
              "(_, i) => s.charCodeAt(i).toString(16).toUpperCase()).join(' '));\n")


def check_js(tarvel, texts, work, failures, fmt="js"):
    written, reported = write_all(tarvel, fmt, texts)
    program = "'use strict';\nconst T = [\n" + "".join(f'  "{w}",\n' for w in written) + "];\n" + NODE_PRINT
    with open(os.path.join(work, f"read_{fmt}.js"), "w", encoding="ascii") as f:
        f.write(program)
    got = run_tool(fmt, [node(), f"read_{fmt}.js"], work)
    failures.check(fmt, texts, written, reported, got, expect_units(texts))


def check_es6(tarvel, texts, work, failures):
    check_js(tarvel, texts, work, failures, "es6")


def check_json(tarvel, texts, work, failures):
    written, reported = write_all(tarvel, "json", texts)
    with open(os.path.join(work, "texts.json"), "w", encoding="ascii") as f:
        f.write("[\n" + ",\n".join(f'"{w}"' for w in written) + "\n]\n")
    program = "const T = JSON.parse(require('fs').readFileSync('texts.json', 'utf8'));\n" + NODE_PRINT
    with open(os.path.join(work, "read_json.js"), "w", encoding="ascii") as f:
        f.write(program)
    got = run_tool("json", [node(), "read_json.js"], work)
    failures.check("json", texts, written, reported, got, expect_units(texts))


def check_java(tarvel, texts, work, failures):
    written, reported = write_all(tarvel, "java", texts)
    # A method's code is limited to 64 KiB: the texts in parts.
    parts = chunks(written, 400)
    program = ["public class Read {\n"]
    for k, part in enumerate(parts):
        program.append(f"    static String[] part{k}() {{ return new String[] {{\n")
        program += [f'        "{w}",\n' for w in part]
        program.append("    }; }\n")
    program.append("    public static void main(String[] args) {\n        StringBuilder out = new StringBuilder();\n")
    program += [f"        print(part{k}(), out);\n" for k in range(len(parts))]
    program.append("        System.out.print(out);\n    }\n"
                   "    static void print(String[] texts, StringBuilder out) {\n"
                   "        for (String t : texts) {\n"
                   "            for (int i = 0; i < t.length(); ++i) {\n"
                   "                if (i > 0) out.append(' ');\n"
                   "                out.append(Integer.toHexString(t.charAt(i)).toUpperCase());\n"
                   "            }\n            out.append('\\n');\n        }\n    }\n}\n")
    with open(os.path.join(work, "Read.java"), "w", encoding="ascii") as f:
        f.write("".join(program))
    run_tool("java", [tool("/usr/bin/javac", "default-jdk-headless"), "-encoding", "US-ASCII", "Read.java"], work)
    got = run_tool("java", [tool("/usr/bin/java", "default-jdk-headless"), "-cp", ".", "Read"], work)
    failures.check("java", texts, written, reported, got, expect_units(texts))


def check_csharp(tarvel, texts, work, failures):
    written, reported = write_all(tarvel, "csharp", texts)
    program = ["using System; using System.Text;\nclass Read {\n    static readonly string[] T = {\n"]
    program += [f'        "{w}",\n' for w in written]
    program.append("    };\n    static void Main() {\n        var out_ = new StringBuilder();\n"
                   "        foreach (var t in T) {\n"
                   "            for (int i = 0; i < t.Length; ++i) {\n"
                   "                if (i > 0) out_.Append(' ');\n"
                   "                out_.Append(((int)t[i]).ToString(\"X\"));\n"
                   "            }\n            out_.Append('\\n');\n        }\n"
                   "        Console.Out.Write(out_.ToString());\n    }\n}\n")
    with open(os.path.join(work, "Read.cs"), "w", encoding="ascii") as f:
        f.write("".join(program))
    run_tool("csharp", [tool("/usr/bin/mcs", "mono-mcs"), "-nologo", "-out:Read.exe", "Read.cs"], work)
    got = run_tool("csharp", [tool("/usr/bin/mono", "mono-runtime"), "Read.exe"], work)
    failures.check("csharp", texts, written, reported, got, expect_units(texts))


def check_c_family(tarvel, texts, work, failures, fmt, compiler, package, flags, source):
    written, reported = write_all(tarvel, fmt, texts)
    program = ["#include <stdio.h>\nstruct text { const char *bytes; unsigned long size; };\n"
               "static const struct text T[] = {\n"]
    # sizeof, not strlen: a text may hold U+0000.
    program += [f'    {{"{w}", sizeof "{w}" - 1}},\n' for w in written]
    program.append("};\nint main(void) {\n"
                   "    for (unsigned long k = 0; k < sizeof T / sizeof T[0]; ++k) {\n"
                   "        for (unsigned long i = 0; i < T[k].size; ++i)\n"
                   "            printf(i > 0 ? \" %02X\" : \"%02X\", (unsigned)(unsigned char)T[k].bytes[i]);\n"
                   "        putchar('\\n');\n    }\n    return 0;\n}\n")
    with open(os.path.join(work, source), "w", encoding="ascii") as f:
        f.write("".join(program))
    exe = os.path.join(work, fmt + ".out")
    run_tool(fmt, [tool(compiler, package), *flags, "-finput-charset=US-ASCII", "-fexec-charset=UTF-8", "-o", exe,
                   source], work)
    got = run_tool(fmt, [exe], work)
    failures.check(fmt, texts, written, reported, got, expect_utf8(texts))


def check_c(tarvel, texts, work, failures):
    check_c_family(tarvel, texts, work, failures, "c", "/usr/bin/gcc", "gcc",
                   ["-std=c11", "-pedantic-errors", "-Wall", "-Werror", "-Wno-overlength-strings"], "read.c")


def check_cpp(tarvel, texts, work, failures):
    check_c_family(tarvel, texts, work, failures, "cpp", "/usr/bin/g++", "g++",
                   ["-std=c++17", "-pedantic-errors", "-Wall", "-Werror", "-Wno-overlength-strings"], "read.cpp")


def check_rust(tarvel, texts, work, failures):
    written, reported = write_all(tarvel, "rust", texts)
    program = ["static T: &[&str] = &[\n"]
    program += [f'    "{w}",\n' for w in written]
    program.append("];\nfn main() {\n    let mut out = String::new();\n    for t in T {\n"
                   "        let hex: Vec<String> = t.bytes().map(|b| format!(\"{:02X}\", b)).collect();\n"
                   "        out.push_str(&hex.join(\" \"));\n        out.push('\\n');\n    }\n"
                   "    print!(\"{}\", out);\n}\n")
    with open(os.path.join(work, "read.rs"), "w", encoding="ascii") as f:
        f.write("".join(program))
    # Debian's rustc by its path: a rustup install may come first on PATH.
    run_tool("rust", [tool("/usr/bin/rustc", "rustc"), "-o", "read_rs", "read.rs"], work)
    got = run_tool("rust", [os.path.join(work, "read_rs")], work)
    failures.check("rust", texts, written, reported, got, expect_utf8(texts))


class TextsAndTitles(html.parser.HTMLParser):
    """Each <p>'s title attribute and text, as an HTML parser reads them."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.titles, self.bodies, self.inside = [], [], False

    def handle_starttag(self, tag, attrs):
        if tag == "p":
            self.titles.append(dict(attrs).get("title") or "")
            self.bodies.append("")
            self.inside = True

    def handle_endtag(self, tag):
        if tag == "p":
            self.inside = False

    def handle_data(self, data):
        if self.inside:
            self.bodies[-1] += data


def check_html(tarvel, texts, work, failures, fmt="html"):
    written, reported = write_all(tarvel, fmt, texts)
    parser = TextsAndTitles()
    parser.feed("<!DOCTYPE html><body>" + "".join(f'<p title="{w}">{w}</p>\n' for w in written) + "</body>")
    parser.close()
    got = []
    for title, body in zip(parser.titles, parser.bodies):
        # The attribute must read as the text does.
        got.append(hexes(map(ord, body)) if title == body else "title " + hexes(map(ord, title)))
    failures.check(fmt, texts, written, reported, got, expect_code_points(texts, html_unwritable))


def check_html_dec(tarvel, texts, work, failures):
    check_html(tarvel, texts, work, failures, "html-dec")


def check_xml(tarvel, texts, work, failures, fmt="xml"):
    written, reported = write_all(tarvel, fmt, texts)
    titles, bodies = [], []
    parser = xml.parsers.expat.ParserCreate("UTF-8")

    def start(tag, attrs):
        if tag == "t":
            titles.append(attrs.get("a", ""))
            bodies.append("")

    def data(text):
        bodies[-1] += text

    parser.StartElementHandler = start
    parser.CharacterDataHandler = data
    try:
        parser.Parse('<?xml version="1.0"?><r>' + "".join(f'<t a="{w}">{w}</t>' for w in written) + "</r>", True)
    except xml.parsers.expat.ExpatError as error:
        failures.fail(fmt, f"expat rejects the document: {error}")
        return
    got = [hexes(map(ord, b)) if a == b else "attribute " + hexes(map(ord, a)) for a, b in zip(titles, bodies)]
    failures.check(fmt, texts, written, reported, got, expect_code_points(texts, xml_unwritable))


def check_xml_dec(tarvel, texts, work, failures):
    check_xml(tarvel, texts, work, failures, "xml-dec")


def check_css(tarvel, texts, work, failures):
    try:
        import tinycss2  # pylint: disable=import-outside-toplevel
    except ImportError:
        sys.exit("tinycss2 is missing: install python3-tinycss2 (scripts/packages.sh)")
    written, reported = write_all(tarvel, "css", texts)
    got = []
    for w in written:
        tokens = tinycss2.parse_component_value_list(f'"{w}"')
        if len(tokens) != 1 or tokens[0].type != "string":
            got.append("not one string: " + repr(tokens))
        else:
            got.append(hexes(map(ord, tokens[0].value)))
    failures.check("css", texts, written, reported, got, expect_code_points(texts, css_unwritable))


def check_url(tarvel, texts, work, failures):
    written, reported = write_all(tarvel, "url", texts)
    got = []
    for w in written:
        path = urllib.parse.urlsplit("http://example.invalid/" + w).path[1:]
        try:
            text = urllib.parse.unquote_to_bytes(path).decode("utf-8", "strict")
            got.append(utf8_hex(map(ord, text)))
        except UnicodeDecodeError as error:
            got.append(f"not UTF-8: {error}")
    failures.check("url", texts, written, reported, got, expect_utf8(texts))


def check_round_trip(tarvel, texts, work, failures):
    """Every format, read back by tarvel-units --from, is the text written,
    but for what the format writes as U+FFFD (the list, read as the window's
    Edit1 reads it, has no U+0000)."""
    formats = run_tool("round trip", [tarvel, "--list-formats"], work)
    unwritable = {"utf8": is_surrogate, "url": is_surrogate, "rust": is_surrogate, "swift": is_surrogate,
                  "c": is_surrogate, "cpp": is_surrogate, "css": css_unwritable, "html": html_unwritable,
                  "html-dec": html_unwritable, "xml": xml_unwritable, "xml-dec": xml_unwritable}
    for line in formats:
        fmt = line.split()[0]
        written, reported = write_all(tarvel, fmt, texts)
        read, lossy = run_lines(tarvel, ["--from", fmt, "--format", "utf16"], written, "--from " + fmt)
        if any(lossy):
            failures.fail("round trip " + fmt, "reading back reported U+FFFD")
        expected = []
        for t in texts:
            cps, replaced_any = replaced(t, unwritable.get(fmt, lambda c: False))
            if fmt == "units":
                cps = [c for c in cps if c != 0]
            expected.append((" ".join("%04X" % u for u in units_of("".join(map(chr, cps)))), replaced_any))
        failures.check("round trip " + fmt, texts, written, reported, read, expected)


LANGUAGES = {
    "python": check_python, "perl": check_perl, "js": check_js, "es6": check_es6, "json": check_json,
    "java": check_java, "csharp": check_csharp, "c": check_c, "cpp": check_cpp, "rust": check_rust,
    "html": check_html, "html-dec": check_html_dec, "xml": check_xml, "xml-dec": check_xml_dec, "css": check_css,
    "url": check_url, "round-trip": check_round_trip,
}


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    tarvel = os.path.abspath(sys.argv[1])
    chosen = sys.argv[2:] or list(LANGUAGES)
    texts = all_texts()
    failures = Failures()
    with tempfile.TemporaryDirectory(prefix="tarvel-read-back-") as work:
        for language in chosen:
            LANGUAGES[language](tarvel, texts, work, failures)
    if failures.count:
        sys.exit(f"{failures.count} failures")


if __name__ == "__main__":
    main()
