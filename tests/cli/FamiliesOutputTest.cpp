// tarvel-units --families and --families-all over the fixture's fonts:
// the exact lines a user sees, the exit status, and the user's language in
// the family names.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Outcome {
    std::string out;
    int status = -1;
};

std::string Quoted(const std::string& word) {
    std::string quoted = "'";
    for (const char c : word) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// tarvel-units with `args` and `input` on standard input, in the `lang`
// locale, over the fixture's fonts; standard error follows standard output.
Outcome Units(const std::vector<std::string>& args, const std::string& input = {},
              const std::string& lang = "C.UTF-8") {
    std::string command = "printf %s " + Quoted(input) + " | env LANGUAGE= LC_ALL= LC_MESSAGES= LANG=" + lang +
                          " FONTCONFIG_FILE=" + Quoted(TARVEL_TEST_FONTS_CONF) + " " + Quoted(TARVEL_UNITS_BINARY);
    for (const std::string& arg : args) {
        command += " " + Quoted(arg);
    }
    command += " 2>&1";
    Outcome run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return run;
    }
    char buffer[4096];
    for (std::size_t n = 0; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        run.out.append(buffer, n);
    }
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

const std::string kLatin =
    "DejaVu Math TeX Gyre, DejaVu Sans, DejaVu Sans Condensed, DejaVu Sans Light, DejaVu Sans Mono, DejaVu Serif, "
    "DejaVu Serif Condensed, IPAGothic, IPAPGothic";

TEST(TarvelUnitsFamilies, PrintsTheFamiliesThatDrawEachCharacterWhole) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        std::string lang;
        std::string out;
        int status;
    } cases[] = {
        {"a flag, a letter and a private-use code point, from operands",
         {"--families", "#$1F1EF#$1F1F5#$41", "#$E000"},
         "",
         "C.UTF-8",
         "U+1F1EF U+1F1F5: Noto Color Emoji (colour)\nU+0041: " + kLatin + "\n\nU+E000:\n",
         0},
        {"an emoji sequence as text",
         {"--families", "--text", "\xE2\x9D\xA4\xEF\xB8\x8F\xE2\x80\x8D\xF0\x9F\x94\xA5"},
         "",
         "C.UTF-8",
         "U+2764 U+FE0F U+200D U+1F525: Noto Color Emoji (colour)\n",
         0},
        {"lines from standard input",
         {"--families"},
         "#$1F600\n#$3042\n",
         "C.UTF-8",
         "U+1F600: DejaVu Sans, DejaVu Sans Condensed, Noto Color Emoji (colour)\n\n"
         "U+3042: IPAGothic, IPAPGothic\n",
         0},
        {"the user's language adds its names",
         {"--families", "#$3042"},
         "",
         "ja_JP.UTF-8",
         "U+3042: IPA Pゴシック, IPAGothic, IPAPGothic, IPAゴシック\n",
         0},
        {"every family with its verdict",
         {"--families-all", "--text", "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5"},
         "",
         "C.UTF-8",
         "U+1F1EF U+1F1F5\n  Noto Color Emoji: whole, colour\n  DejaVu Math TeX Gyre: missing\n"
         "  DejaVu Sans: missing\n  DejaVu Sans Condensed: missing\n  DejaVu Sans Light: missing\n"
         "  DejaVu Sans Mono: missing\n  DejaVu Serif: missing\n  DejaVu Serif Condensed: missing\n"
         "  IPAGothic: missing\n  IPAPGothic: missing\n  Noto Serif Tibetan: missing\n",
         0},
        {"an invalid list prints nothing for it",
         {"--families", "#xyz", "#$41"},
         "",
         "C.UTF-8",
         "tarvel-units: argument 1: 'xyz' は整数ではありません.\nU+0041: " + kLatin + "\n",
         1},
        {"one output option only",
         {"--families", "--names"},
         "",
         "C.UTF-8",
         "tarvel-units: --families and --names cannot be combined\nTry 'tarvel-units --help' for more information.\n",
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = Units(c.args, c.input, c.lang);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.status, c.status);
    }
}

TEST(TarvelUnitsFamilies, HelpDescribesBothOptions) {
    const Outcome run = Units({"--help"});
    EXPECT_EQ(run.status, 0);
    for (const char* text : {"  --families ", "  --families-all ", "in pieces (N glyphs)"}) {
        EXPECT_NE(run.out.find(text), std::string::npos) << text;
    }
}

}  // namespace
