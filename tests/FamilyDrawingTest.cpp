// What each installed family draws, checked against the font tools
// themselves: fontconfig's character sets (fc-list) for one code point,
// HarfBuzz's shaping (hb-shape) for longer characters. Runs over whatever
// fonts FONTCONFIG_FILE (or the system) gives: the test fixture's few, or
// every installed family.
#include "tarvel/FamilyDrawing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace tarvel {
namespace {

// The standard output of a shell command; fails the test when it can't run.
std::string Output(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return {};
    }
    std::string out;
    char buffer[4096];
    for (std::size_t n = 0; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) {
        out.append(buffer, n);
    }
    return out;
}

// A word for the shell, in single quotes.
std::string Quoted(const std::string& word) {
    std::string quoted = "'";
    for (const char c : word) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

bool HaveTool(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null").c_str()) == 0;
}

std::u16string Utf16(const std::u32string& points) {
    std::u16string units;
    for (const char32_t c : points) {
        if (c > 0xFFFF) {
            units += static_cast<char16_t>(0xD7C0 + (c >> 10));
            units += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            units += static_cast<char16_t>(c);
        }
    }
    return units;
}

std::string Utf8(const std::u32string& points) {
    std::string bytes;
    for (const char32_t c : points) {
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if (c < 0x800) {
            bytes += static_cast<char>(0xC0 | (c >> 6));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            bytes += static_cast<char>(0xE0 | (c >> 12));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            bytes += static_cast<char>(0xF0 | (c >> 18));
            bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return bytes;
}

const FamilyCatalog& Catalog() {
    static const FamilyCatalog catalog("en");
    return catalog;
}

TEST(FamilyCatalog, ListsEachNameOnceAndDrawsItFromAFaceOfThatName) {
    const std::vector<ListedFamily>& families = Catalog().families();
    ASSERT_FALSE(families.empty()) << "no fonts installed";
    std::set<std::string> names;
    for (const ListedFamily& family : families) {
        SCOPED_TRACE(family.name);
        EXPECT_TRUE(names.insert(family.name).second) << "listed twice";
        EXPECT_TRUE(IsListedFamilyName(family.name));
        EXPECT_EQ(Catalog().Find(family.name), std::optional(static_cast<std::size_t>(&family - families.data())));
        const std::string faces = Output("fc-list " + Quoted(":file=" + family.file) + " family index");
        EXPECT_NE(faces.find(family.name), std::string::npos) << family.file << " does not carry the name";
    }
    EXPECT_EQ(Catalog().Find("No Such Family"), std::nullopt);
    // The chooser's order: by name, letter case aside.
    const std::vector<std::size_t> order = Catalog().ChooserOrder();
    ASSERT_EQ(order.size(), families.size());
    for (std::size_t i = 1; i < order.size(); ++i) {
        EXPECT_LE(strcasecmp(families[order[i - 1]].name.c_str(), families[order[i]].name.c_str()), 0);
    }
}

TEST(FamilyCatalog, OneCodePointIsWholeExactlyWhereFontconfigsCharacterSetHasIt) {
    if (!HaveTool("fc-list")) {
        GTEST_SKIP() << "fc-list is missing: install the Debian package fontconfig";
    }
    const char32_t points[] = {U'A',          U'\u00E9',     U'\u0915', U'\u3042', U'\u2764', U'\U0001F600',
                               U'\U0001F1EF', U'\U00013000', U'\u2003', U'\uE000', U'\u0378', U'\U0010FFFD'};
    for (const char32_t c : points) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(c));
        SCOPED_TRACE(std::string("U+") + hex);
        // The faces that have it, as "file:index" lines.
        std::istringstream lines(Output("fc-list " + Quoted(std::string(":charset=") + hex) + " file index"));
        std::set<std::string> faces;
        for (std::string line; std::getline(lines, line);) {
            const auto colon = line.find(": :index=");
            if (colon != std::string::npos) {
                faces.insert(line.substr(0, colon) + ":" + line.substr(colon + 9));
            }
        }
        const std::vector<SampleCharacter> sample = SampleCharacters(Utf16({c}), 16);
        ASSERT_EQ(sample.size(), 1U);
        for (std::size_t n = 0; n < Catalog().families().size(); ++n) {
            const ListedFamily& family = Catalog().families()[n];
            const FamilyDrawing drawing = Catalog().Measure(n, sample);
            const bool has = faces.contains(family.file + ":" + std::to_string(family.faceIndex));
            EXPECT_EQ(drawing.characters[0].drawn == Drawn::kWhole, has) << family.name;
            EXPECT_EQ(drawing.whole + drawing.pieces + drawing.missing, 1U);
            if (has) {
                EXPECT_EQ(drawing.characters[0].glyphs, 1U) << family.name;
            }
        }
    }
}

// HarfBuzz's glyphs for `text` in the face, as hb-shape gives them; empty
// when hb-shape can't read the font.
std::vector<unsigned> Shaped(const ListedFamily& family, const std::string& text) {
    const std::string out = Output(
        "hb-shape --no-glyph-names --no-positions --no-clusters --no-advances --bot --eot "
        "--remove-default-ignorables --face-index=" +
        std::to_string(family.faceIndex) + " " + Quoted(family.file) + " " + Quoted(text) + " 2>/dev/null");
    std::vector<unsigned> glyphs;
    const auto open = out.find('[');
    if (open == std::string::npos) {
        return glyphs;
    }
    std::istringstream ids(out.substr(open + 1));
    for (unsigned id = 0; ids >> id;) {
        glyphs.push_back(id);
        if (ids.get() != '|') {
            break;
        }
    }
    return glyphs;
}

TEST(FamilyCatalog, ALongerCharacterIsJudgedByHarfBuzzsShapingOfTheFamilyAlone) {
    if (!HaveTool("hb-shape")) {
        GTEST_SKIP() << "hb-shape is missing: install the Debian package libharfbuzz-bin";
    }
    const struct {
        const char* name;
        std::u32string points;
        bool emoji;  // whole only as one glyph
    } cases[] = {
        {"flag of Japan", U"\U0001F1EF\U0001F1F5", true},
        {"heart on fire", U"\u2764\uFE0F\u200D\U0001F525", true},
        {"thumbs up, medium skin tone", U"\U0001F44D\U0001F3FD", true},
        {"keycap #", U"#\uFE0F\u20E3", true},
        {"heart, emoji presentation", U"\u2764\uFE0F", true},
        {"Devanagari kssi", U"\u0915\u094D\u0937\u093F", false},
        {"e and a combining acute", U"e\u0301", false},
        {"Hangul jamo", U"\u1100\u1161\u11A8", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<SampleCharacter> sample = SampleCharacters(Utf16(c.points), 16);
        ASSERT_EQ(sample.size(), 1U);
        EXPECT_EQ(sample[0].emojiSequence, c.emoji);
        for (std::size_t n = 0; n < Catalog().families().size(); ++n) {
            const ListedFamily& family = Catalog().families()[n];
            SCOPED_TRACE(family.name + " " + family.file);
            const CharacterDrawing drawing = Catalog().Measure(n, sample).characters[0];
            const std::vector<unsigned> glyphs = Shaped(family, Utf8(c.points));
            bool notdef = glyphs.empty();
            for (const unsigned glyph : glyphs) {
                notdef = notdef || glyph == 0;
            }
            if (notdef) {
                EXPECT_EQ(drawing.drawn, Drawn::kMissing);
                continue;
            }
            EXPECT_EQ(drawing.drawn, c.emoji && glyphs.size() > 1 ? Drawn::kPieces : Drawn::kWhole);
            EXPECT_EQ(drawing.glyphs, glyphs.size());
        }
    }
}

TEST(FamilyCatalog, CountsEachCharacterOfASampleAndSaysWhatIsDrawnInColour) {
    const auto emoji = Catalog().Find("Noto Color Emoji");
    const auto dejavu = Catalog().Find("DejaVu Sans");
    if (!emoji || !dejavu) {
        GTEST_SKIP() << "needs Noto Color Emoji and DejaVu Sans";
    }
    // A, the flag of Japan, a private-use code point.
    const std::vector<SampleCharacter> sample = SampleCharacters(u"A\U0001F1EF\U0001F1F5\uE000", 16);
    ASSERT_EQ(sample.size(), 3U);
    const struct {
        std::size_t family;
        std::size_t whole, pieces, missing;
        bool colour;
        int group;
    } cases[] = {{*emoji, 1, 0, 2, true, 2}, {*dejavu, 1, 0, 2, false, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Catalog().families()[c.family].name);
        const FamilyDrawing drawing = Catalog().Measure(c.family, sample);
        EXPECT_EQ(drawing.whole, c.whole);
        EXPECT_EQ(drawing.pieces, c.pieces);
        EXPECT_EQ(drawing.missing, c.missing);
        EXPECT_EQ(drawing.colour, c.colour);
        EXPECT_EQ(drawing.Group(), c.group);
    }
    // Noto Color Emoji has the flag, in colour, but lacks A.
    const FamilyDrawing flags = Catalog().Measure(*emoji, sample);
    EXPECT_EQ(flags.characters[1].drawn, Drawn::kWhole);
    EXPECT_TRUE(flags.characters[1].colour);
    EXPECT_EQ(flags.characters[0].drawn, Drawn::kMissing);
    // A family not installed misses everything; the sample keeps its limit.
    EXPECT_EQ(Catalog().Measure(Catalog().families().size(), sample).missing, 3U);
    EXPECT_EQ(SampleCharacters(u"abcdefghijklmnopqrstuvwxyz", 16).size(), 16U);
    EXPECT_TRUE(SampleCharacters(u"", 16).empty());
}

}  // namespace
}  // namespace tarvel
