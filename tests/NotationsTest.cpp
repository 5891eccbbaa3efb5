// Reading the notations back: each language's escapes as the language reads
// them, its pairing of surrogates, its faults with their offsets, and the
// mixed reading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestText.h"
#include "tarvel/CodePointList.h"
#include "tarvel/Formats.h"
#include "tarvel/Notations.h"

namespace tarvel {
namespace {

Reading ReadingOf(std::string_view name) {
    const Format* format = FindFormat(name);
    if (format == nullptr) {
        ADD_FAILURE() << "no format " << name;
        return Reading::kListing;
    }
    return format->reading;
}

TEST(Notations, EachLanguageReadsItsEscapes) {
    const struct {
        const char* from;
        std::string input;
        std::u16string text;
        std::vector<std::size_t> breaks;
    } cases[] = {
        // UTF-16 languages: two escapes of a pair are one character.
        {"json", R"(\uD83D\uDE00 \"\\\/\b\f\n\r\t)", u"\U0001F600 \"\\/\b\f\n\r\t", {}},
        {"js",
         R"(\uD83D\uDE00\u{1F600}\u{D83D}\u{DE00}\x41\0\v\q)",
         u"\U0001F600\U0001F600\U0001F600A" + Units({0}) + u"\vq",
         {}},
        {"es6", R"(\u{1F6BA}\u{0000041})", u"\U0001F6BAA", {}},
        {"java", R"(\uD83D\uDE00\"\134\n\r\u0041\s\101\7)", u"\U0001F600\"\\\n\rA A\a", {}},
        {"java", R"(\u005C\u006E\\u0041\uuu0042)", u"\n\\u0041B", {}},  // \u005C starts an escape
        {"csharp", R"(\uD83D\uDE00\U0001F600\x41\x4142\0\a)", u"\U0001F600\U0001F600A\u4142" + Units({0, 7}), {}},
        // Code point languages: the same two escapes are two surrogates.
        {"python", R"(\uD83D\uDE00)", Units({0xD83D, 0xDE00}), {1}},
        {"python", R"(\U0001F600\x41\101\N{GRINNING FACE}\q\u00e9)", u"\U0001F600AA\U0001F600\\q\u00E9", {}},
        {"perl",
         R"(\x{D83D}\x{DE00}\x{1F600}\x41\x\e\N{U+1F600}\$a\@b\q\cA\o{101})",
         Units({0xD83D, 0xDE00}) + u"\U0001F600A" + Units({0, 0x1B}) + u"\U0001F600$a@bq" + Units({1}) + u"A",
         {1}},
        {"u+", "U+D83D U+DE00 u+1F600,U+41", Units({0xD83D, 0xDE00}) + u"\U0001F600A", {1}},
        {"utf32", "0000D83D 0000DE00 0001F600", Units({0xD83D, 0xDE00}) + u"\U0001F600", {1}},
        {"decimal", "55357 56832 128512 65", Units({0xD83D, 0xDE00}) + u"\U0001F600A", {1}},
        {"utf16", "D83D DE00\t41, 0", u"\U0001F600A" + Units({0}), {}},
        {"utf8", "F0 9F 98 80 41", u"\U0001F600A", {}},
        // UTF-8 languages.
        {"rust", R"(\u{1F600}\u{1F_600}\x41\0\n\'\")", u"\U0001F600\U0001F600A" + Units({0}) + u"\n'\"", {}},
        {"swift", R"(\u{1F600}\u{00000041}\0\t)", u"\U0001F600A" + Units({0, 9}), {}},
        {"c",
         R"(\U0001F600A\?\"\\\302\200\xC3\xA9\u0024\101??=??/n\x0000000041)",
         u"\U0001F600A?\"\\\u0080\u00E9$A#\nA",
         {}},
        {"cpp", R"(\u0041\U0001F600\0??=)", u"A\U0001F600" + Units({0}) + u"?\?=", {}},
        // Web languages.
        {"css",
         R"(\01F600\41 B\0 \D800 \"\
x)",
         u"\U0001F600AB\uFFFD\uFFFD\"x",
         {}},
        {"html",
         "&#x1F600;&#128512;&#x80;&#0;&#xD800;&eacute;&eacute&notin;&amp;&nosuch; &",
         u"\U0001F600\U0001F600\u20AC\uFFFD\uFFFD\u00E9\u00E9\u2209&&nosuch; &",
         {}},
        {"html-dec", "&#65;&#x41", u"AA", {}},
        {"xml", "&#x1F600;&#65;&lt;&gt;&amp;&quot;&apos;&#x80;", u"\U0001F600A<>&\"'\u0080", {}},
        {"url", "%F0%9F%98%80A+%20~", u"\U0001F600A+ ~", {}},
        // Text stands for itself.
        {"json", "h\xC3\xA9 \xF0\x9F\x98\x80", u"h\u00E9 \U0001F600", {}},
        {"units", "#$1F600#65", u"\U0001F600A", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.input);
        ReadText read;
        read.breaks = {99};  // replaced
        ReadNotation(ReadingOf(c.from), c.input, read);
        EXPECT_EQ(Hex(read.text), Hex(c.text));
        EXPECT_EQ(read.breaks, c.breaks);
    }
}

TEST(Notations, MalformedInputNamesItsOffsetAndFault) {
    const struct {
        const char* from;
        std::string input;
        std::size_t offset;
        const char* fault;
    } cases[] = {
        {"json", R"(ab\u12)", 2, "\\u without four hexadecimal digits"},
        {"json", R"(\x41)", 0, "unknown escape \\x"},
        {"json", "a\x1B", 1, "control character U+001B, which JSON writes as an escape"},
        {"json", "a\\", 1, "backslash at the end"},
        {"json", "\xC3(", 0, "invalid UTF-8"},
        {"js", R"(\u{110000})", 0, "escape above U+10FFFF"},
        {"js", R"(\01)", 0, "octal escape, which JavaScript does not allow in strict mode"},
        {"java", R"(x\uZZZZ)", 1, "\\u without four hexadecimal digits"},
        {"java", R"(\u005Cq)", 0, "unknown escape \\q"},
        {"csharp", R"(\U00110000)", 0, "escape above U+10FFFF"},
        {"python", R"(\U00110000)", 0, "escape above U+10FFFF"},
        {"python", R"(\N{NO SUCH NAME})", 0, "\\N{} with an unknown character name"},
        {"perl", "a$b", 1, "\"$\" before a name, which Perl reads as a variable"},
        {"perl", R"(\Uabc)", 0, "case modifier \\U, which changes the letters after it"},
        {"rust", R"(\u{D800})", 0, "escape of the surrogate U+D800, which Rust strings cannot hold"},
        {"rust", R"(\x80)", 0, "\\x escape above \\x7F, which Rust strings write as \\u{}"},
        {"rust", R"(\u{1234567})", 0, "\\u{ without one to 6 hexadecimal digits and \"}\""},
        {"js", R"(\u{})", 0, "\\u{ without hexadecimal digits and \"}\""},
        {"swift", R"(\u{DFFF})", 0, "escape of the surrogate U+DFFF, which Swift strings cannot hold"},
        {"c", R"(\u0041)", 0,
         "universal character name of U+0041, which C allows only from U+00A0 on and for $, @ and `"},
        {"c", R"(\xF0\x9F)", 0, "invalid UTF-8"},
        {"c", R"(\x100)", 0, "hexadecimal escape above \\xFF"},
        {"c", R"(??=\q)", 3, "unknown escape \\q"},  // the offset in the text as written
        {"cpp", R"(\uD800)", 0, "escape of the surrogate U+D800, which C++ strings cannot hold"},
        {"html", "a&#x;", 1, "character reference without digits"},
        {"html", "&#x110000;", 0, "character reference above U+10FFFF"},
        {"xml", "&#65", 0, "character reference without \";\""},
        {"xml", "&#0;", 0, "character reference to U+0000, which XML 1.0 does not allow"},
        {"xml", "a & b", 2, "\"&\" without a reference that XML knows (&lt; &gt; &amp; &quot; &apos; &#...;)"},
        {"xml", "a<b", 1, "\"<\", which XML writes &lt;"},
        {"css", R"(\110000)", 0, "escape above U+10FFFF"},
        {"url", "ab%G1", 2, "% without two hexadecimal digits"},
        {"url", "%C3%28", 0, "invalid UTF-8"},
        {"url", "%ED%A0%80", 0, "invalid UTF-8"},  // an encoded surrogate
        {"utf8", "41 C3", 3, "invalid UTF-8"},
        {"utf8", "41 123", 3, "item of more than two hexadecimal digits"},
        {"utf16", "D83D 1F600", 5, "item of more than four hexadecimal digits"},
        {"u+", "U+110000", 0, "item above U+10FFFF"},
        {"u+", "U+41 x", 5, "unexpected \"x\" where \"U+\" belongs"},
        {"decimal", "65 6\x1B", 4, "unexpected U+001B in an item"},
        {"utf32", "41 ", 99, ""},  // valid: no fault
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.input);
        ReadText read;
        try {
            ReadNotation(ReadingOf(c.from), c.input, read);
            EXPECT_EQ(c.offset, 99U) << "read without a fault";
        } catch (const ENotationError& error) {
            EXPECT_EQ(error.offset(), c.offset);
            EXPECT_EQ(error.fault(), c.fault);
            EXPECT_EQ(std::string(error.what()), std::string(c.fault) + " at byte offset " + std::to_string(c.offset));
        }
    }
    // The list reads as the window's Edit1 does, with its own error.
    ReadText read;
    EXPECT_THROW(ReadNotation(Reading::kListing, "#$41#xyz", read), EConvertError);
}

TEST(Notations, AMixedTextDecodesEveryEscapeAndKeepsTheRest) {
    const struct {
        std::string input;
        std::u16string text;
    } cases[] = {
        {R"(say \uD83D\uDE00 or \u{1F600} or \U0001F600)", u"say \U0001F600 or \U0001F600 or \U0001F600"},
        {R"(\x{D83D}\x{DE00})", u"\U0001F600"},  // paired, whatever the notation
        {"&#x1F1EF;&#x1F1F5; &#127471;&#127477; &amp;&lt; &eacute;",
         u"\U0001F1EF\U0001F1F5 \U0001F1EF\U0001F1F5 &< \u00E9"},
        {"%F0%9F%98%80 100% 50%off %FF %41", u"\U0001F600 100% 50%off %FF A"},
        {R"(\01F600 \000041\41 B)", u"\U0001F600 AAB"},           // CSS
        {R"(\302\200\xC3\xA9\xE9\101)", u"\u0080\u00E9\u00E9A"},  // C's UTF-8 bytes, else Latin-1
        {R"(\N{U+1F600}\N{GRINNING FACE}\n\t\"\\)", u"\U0001F600\U0001F600\n\t\"\\"},
        {"U+1F600 U+0041 U+12 u+1F600x #$D83D#$DE00 #$41", u"\U0001F600 A U+12 u+1F600x \U0001F600 A"},
        // Not escapes: kept as they are.
        {R"(\u12 \q \ &#x; &nosuch; &amp %G1 C:\path)", u"\\u12 \\q \\ &#x; &nosuch; &amp %G1 C:\\path"},
        {R"(\U00110000 &#x110000; \u{110000})", u"\\U00110000 &#x110000; \\u{110000}"},
        {"plain \xF0\x9F\x98\x80 text", u"plain \U0001F600 text"},
        {"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        ReadText read;
        ReadMixed(c.input, read);
        EXPECT_EQ(Hex(read.text), Hex(c.text));
        EXPECT_TRUE(read.breaks.empty());
    }
    ReadText read;
    try {
        ReadMixed("ok \xFF", read);
        ADD_FAILURE() << "invalid UTF-8 read";
    } catch (const ENotationError& error) {
        EXPECT_EQ(error.offset(), 3U);
        EXPECT_EQ(error.fault(), "invalid UTF-8");
    }
}

}  // namespace
}  // namespace tarvel
