#include "tarvel/Characters.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "CharacterWalk.h"
#include "TestText.h"

namespace tarvel {
namespace {

// Unicode's test files, installed by the test packages (unicode-data).
constexpr const char* kGraphemeBreakTest = "/usr/share/unicode/auxiliary/GraphemeBreakTest.txt";
constexpr const char* kEmojiTest = "/usr/share/unicode/emoji/emoji-test.txt";

void AppendCodePoint(std::u16string& s, char32_t c) {
    if (c > 0xFFFF) {
        c -= 0x10000;
        s += static_cast<char16_t>(0xD800 + (c >> 10));
        s += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
        s += static_cast<char16_t>(c);
    }
}

std::u16string FromCodePoints(std::initializer_list<char32_t> cps) {
    std::u16string s;
    for (const char32_t c : cps) {
        AppendCodePoint(s, c);
    }
    return s;
}

std::vector<Character> Characters(std::u16string_view text, std::size_t window = detail::kWindowUnits) {
    std::vector<Character> out;
    detail::ForEachCharacterInWindows(text, window, [&](std::u16string_view units, const Character& c) {
        EXPECT_EQ(units, text.substr(c.offset, c.units));
        out.push_back(c);
        return true;
    });
    return out;
}

// The unit lengths of the characters of `text`.
std::vector<std::size_t> Lengths(std::u16string_view text, std::size_t window = detail::kWindowUnits) {
    std::vector<std::size_t> out;
    for (const Character& c : Characters(text, window)) {
        out.push_back(c.units);
    }
    return out;
}

// One line of GraphemeBreakTest.txt: "÷ 0020 × 0308 ÷ 0020 ÷	#  comment".
struct BreakCase {
    int line = 0;
    std::u16string text;
    std::vector<std::size_t> lengths;
};

std::vector<BreakCase> ReadBreakTests() {
    std::vector<BreakCase> cases;
    std::ifstream in(kGraphemeBreakTest);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        BreakCase c;
        c.line = number;
        std::size_t length = 0;
        std::string word;
        while (words >> word) {
            if (word == "\xC3\xB7") {  // ÷
                if (length != 0) {
                    c.lengths.push_back(length);
                }
                length = 0;
            } else if (word != "\xC3\x97") {  // ×
                const std::size_t before = c.text.size();
                AppendCodePoint(c.text, static_cast<char32_t>(std::stoul(word, nullptr, 16)));
                length += c.text.size() - before;
            }
        }
        if (!c.text.empty()) {
            cases.push_back(std::move(c));
        }
    }
    return cases;
}

struct EmojiLine {
    int line = 0;
    std::u16string text;
    std::string qualification;
    std::string name;
};

std::vector<EmojiLine> ReadEmojiTest() {
    std::vector<EmojiLine> lines;
    std::ifstream in(kEmojiTest);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::size_t semicolon = line.find(';');
        const std::size_t hash = line.find('#');
        if (line.empty() || line[0] == '#' || semicolon == std::string::npos || hash == std::string::npos) {
            continue;
        }
        EmojiLine e;
        e.line = number;
        std::istringstream cps(line.substr(0, semicolon));
        std::string word;
        while (cps >> word) {
            AppendCodePoint(e.text, static_cast<char32_t>(std::stoul(word, nullptr, 16)));
        }
        std::istringstream(line.substr(semicolon + 1, hash - semicolon - 1)) >> e.qualification;
        // "# 😀 E1.0 grinning face": the name follows the version.
        const std::size_t version = line.find(" E", hash);
        e.name = line.substr(line.find(' ', version + 1) + 1);
        lines.push_back(std::move(e));
    }
    return lines;
}

TEST(CharactersTest, EveryLineOfGraphemeBreakTest) {
    const std::vector<BreakCase> cases = ReadBreakTests();
    ASSERT_GT(cases.size(), 600U) << kGraphemeBreakTest << " is missing or short (package unicode-data)";
    for (const BreakCase& c : cases) {
        SCOPED_TRACE("GraphemeBreakTest.txt line " + std::to_string(c.line) + ": " + Hex(c.text));
        EXPECT_EQ(Lengths(c.text), c.lengths);
    }
}

// Texts longer than ICU's int32_t offsets are broken in windows; small ones
// must give the same characters as one pass over all of Unicode's cases.
TEST(CharactersTest, WindowsGiveTheSameCharacters) {
    std::u16string all;
    for (const BreakCase& c : ReadBreakTests()) {
        all += c.text;
    }
    for (const EmojiLine& e : ReadEmojiTest()) {
        all += e.text;
    }
    ASSERT_GT(all.size(), 10000U);
    const std::vector<std::size_t> whole = Lengths(all);
    for (const std::size_t window : {16, 17, 40, 1000}) {
        SCOPED_TRACE("window " + std::to_string(window));
        EXPECT_EQ(Lengths(all, window), whole);
    }
    // A character longer than the window (only marks) stays one.
    const std::u16string marks = u"a" + std::u16string(100, u'\u0301') + u"b";
    EXPECT_EQ(Lengths(marks, 16), (std::vector<std::size_t>{101, 1}));
}

TEST(CharactersTest, EveryLineOfEmojiTest) {
    const std::vector<EmojiLine> lines = ReadEmojiTest();
    ASSERT_GT(lines.size(), 4000U) << kEmojiTest << " is missing or short (package unicode-data)";
    for (const EmojiLine& e : lines) {
        SCOPED_TRACE("emoji-test.txt line " + std::to_string(e.line) + ": " + Hex(e.text) + " " + e.name);
        const std::vector<Character> characters = Characters(e.text);
        ASSERT_EQ(characters.size(), 1U);
        const Character& c = characters[0];
        if (e.qualification != "component") {  // skin tones and hair styles alone are RGI too
            EXPECT_EQ(c.rgiEmoji, e.qualification == "fully-qualified");
        }
        EXPECT_EQ(c.emojiSequence, c.codePoints >= 2);
        EXPECT_FALSE(c.textPresentation);
        EXPECT_FALSE(EmojiName(e.text, "en").empty());
        EXPECT_FALSE(EmojiName(e.text, "ja").empty());
    }
}

struct NameCase {
    std::u16string text;
    const char* language;
    const char* name;
};

TEST(CharactersTest, NamesPassThroughWhole) {
    const NameCase cases[] = {
        {FromCodePoints({0x1F1EF, 0x1F1F5}), "en", "flag: Japan"},
        {FromCodePoints({0x1F1EF, 0x1F1F5}), "ja", "旗: 日本"},
        {FromCodePoints({0x1F1EA, 0x1F1E8}), "en", "flag: Ecuador"},
        {FromCodePoints({0x1F3F4, 0xE0067, 0xE0062, 0xE0065, 0xE006E, 0xE0067, 0xE007F}), "en", "flag: England"},
        {FromCodePoints({0x0023, 0xFE0F, 0x20E3}), "en", "keycap: #"},
        {FromCodePoints({0x0023, 0x20E3}), "en", "keycap: #"},
        {FromCodePoints({0x0023, 0xFE0F, 0x20E3}), "ja", "囲み数字: #"},
        {FromCodePoints({0x1F51A}), "en", "END arrow"},
        {FromCodePoints({0x1F469, 0x1F3FD, 0x200D, 0x1F4BB}), "en", "woman technologist: medium skin tone"},
        {FromCodePoints({0x1F469, 0x1F3FD, 0x200D, 0x1F4BB}), "ja", "女性技術者: 中間の肌色"},
        {FromCodePoints({0x1F468, 0x200D, 0x1F469, 0x200D, 0x1F467, 0x200D, 0x1F466}), "en",
         "family: man, woman, girl, boy"},
        // CLDR's keys have no U+FE0F: found with or without it.
        {FromCodePoints({0x2764, 0xFE0F, 0x200D, 0x1F525}), "en", "heart on fire"},
        {FromCodePoints({0x2764, 0x200D, 0x1F525}), "en", "heart on fire"},
        {FromCodePoints({0x1F6BA}), "en", "women’s room"},
        // Another language falls back to English.
        {FromCodePoints({0x1F1EF, 0x1F1F5}), "de", "flag: Japan"},
        {FromCodePoints({0x1F1EF, 0x1F1F5}), "", "flag: Japan"},
        // CLDR 41 lacks some Emoji 15.0 characters; emoji-test.txt names them.
        {FromCodePoints({0x1FAE8}), "ja", "shaking face"},
        {FromCodePoints({0x1F426, 0x200D, 0x2B1B}), "en", "black bird"},
        // Neither: the code points' Unicode names.
        {FromCodePoints({0x0041}), "en", "LATIN CAPITAL LETTER A"},
        {FromCodePoints({0x0065, 0x0301}), "ja", "LATIN SMALL LETTER E + COMBINING ACUTE ACCENT"},
        {FromCodePoints({0x1F1EF, 0x1F1EF}), "en",
         "REGIONAL INDICATOR SYMBOL LETTER J + REGIONAL INDICATOR SYMBOL LETTER J"},
        {Units({0xD83D}), "en", "<lead surrogate-D83D>"},
        {Units({0xDEBA, 0x0301}), "en", "<trail surrogate-DEBA> + COMBINING ACUTE ACCENT"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(Hex(c.text) + " in \"" + c.language + "\"");
        EXPECT_EQ(CharacterName(c.text, c.language), c.name);
    }
    EXPECT_EQ(EmojiName(FromCodePoints({0x0041}), "en"), "");
    EXPECT_EQ(EmojiName(Units({0xD83D, 0x20E3}), "en"), "");
}

}  // namespace
}  // namespace tarvel
