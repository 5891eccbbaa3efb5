#include "tarvel/Characters.h"
#include "tarvel/Language.h"

#include <gtest/gtest.h>
#include <unicode/utf16.h>
#include <algorithm>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "CharacterWalk.h"
#include "EnvironmentGuard.h"
#include "TestText.h"

namespace tarvel {
namespace {

// Unicode's test files, installed by the test packages (unicode-data).
constexpr const char* kGraphemeBreakTest = "/usr/share/unicode/auxiliary/GraphemeBreakTest.txt";
constexpr const char* kEmojiTest = "/usr/share/unicode/emoji/emoji-test.txt";

void AppendCodePoint(std::u16string& s, char32_t c) {
    char16_t units[U16_MAX_LENGTH];
    int32_t length = 0;
    U16_APPEND_UNSAFE(units, length, static_cast<UChar32>(c));
    s.append(units, static_cast<std::size_t>(length));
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

// Debian's GraphemeBreakTest.txt is Unicode 15.0's; the characters follow
// 17.0, which took U+2701 out of Extended_Pictographic. The lines whose
// answer changed are checked against 17.0's answer.
TEST(CharactersTest, EveryLineOfGraphemeBreakTest) {
    const struct {
        std::u16string text;
        std::vector<std::size_t> lengths;
    } changed[] = {
        {u"\u2701\u200D\u2701", {2, 1}},
    };
    const std::vector<BreakCase> cases = ReadBreakTests();
    ASSERT_GT(cases.size(), 600U) << kGraphemeBreakTest << " is missing or short (package unicode-data)";
    std::size_t seenChanged = 0;
    for (const BreakCase& c : cases) {
        SCOPED_TRACE("GraphemeBreakTest.txt line " + std::to_string(c.line) + ": " + Hex(c.text));
        const auto* now =
            std::find_if(std::begin(changed), std::end(changed), [&](const auto& x) { return x.text == c.text; });
        seenChanged += now != std::end(changed) ? 1 : 0;
        EXPECT_EQ(Lengths(c.text), now != std::end(changed) ? now->lengths : c.lengths);
    }
    EXPECT_EQ(seenChanged, std::size(changed));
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
        // Emoji 15.1, 16.0 and 17.0, by CLDR 48.
        {FromCodePoints({0x1F426, 0x200D, 0x1F525}), "en", "phoenix"},
        {FromCodePoints({0x1F642, 0x200D, 0x2194, 0xFE0F}), "en", "head shaking horizontally"},
        {FromCodePoints({0x1F34B, 0x200D, 0x1F7E9}), "en", "lime"},
        {FromCodePoints({0x1F1E8, 0x1F1F6}), "en", "flag: Sark"},
        {FromCodePoints({0x1FAE9}), "en", "face with bags under eyes"},
        {FromCodePoints({0x1FAE9}), "de", "Gesicht mit Augenringen"},
        {FromCodePoints({0x1FAE8}), "ja", "震えている顔"},
        {FromCodePoints({0x1F426, 0x200D, 0x2B1B}), "ja", "黒い鳥"},
        // Any CLDR locale, along its parents: a territory, a script, a POSIX
        // locale, a glibc modifier, a legacy code.
        {FromCodePoints({0x1F1EF, 0x1F1F5}), "de", "Flagge: Japan"},
        {FromCodePoints({0x1F1EF, 0x1F1F5}), "de-AT", "Flagge: Japan"},
        {FromCodePoints({0x1F426, 0x200D, 0x1F525}), "pt-BR", "fênix"},
        {FromCodePoints({0x1F426, 0x200D, 0x1F525}), "pt_PT.UTF-8", "fénix"},
        {FromCodePoints({0x1F1EF, 0x1F1F5}), "pt_PT.UTF-8", "bandeira: Japão"},  // from pt
        {FromCodePoints({0x1F600}), "zh-Hant", "笑臉"},
        {FromCodePoints({0x1F600}), "zh_TW.UTF-8", "笑臉"},
        {FromCodePoints({0x1F600}), "zh_CN.UTF-8", "嘿嘿"},
        {FromCodePoints({0x1F1EF, 0x1F1F5}), "sr@latin", "zastava: Japan"},
        {FromCodePoints({0x1F1EF, 0x1F1F5}), "sr_RS", "застава: Јапан"},
        {FromCodePoints({0x1F1EF, 0x1F1F5}), "iw", "דגל: יפן"},
        // An unknown or empty language is English.
        {FromCodePoints({0x1F1EF, 0x1F1F5}), "xx", "flag: Japan"},
        {FromCodePoints({0x1F1EF, 0x1F1F5}), "", "flag: Japan"},
        {FromCodePoints({0x1F1EF, 0x1F1F5}), "C", "flag: Japan"},
        {FromCodePoints({0x1F1EF, 0x1F1F5}), "de_DE\n", "flag: Japan"},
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

namespace tarvel {
namespace {

struct KindCase {
    const char* what;
    std::u16string text;
    std::vector<std::size_t> lengths;  // units of each character
    bool rgiEmoji;                     // of the first character
    bool emojiSequence;
    bool textPresentation;
};

TEST(CharactersTest, KindsOfCharacters) {
    const KindCase cases[] = {
        {"flag", FromCodePoints({0x1F1EF, 0x1F1F5}), {4}, true, true, false},
        {"keycap", FromCodePoints({0x0023, 0xFE0F, 0x20E3}), {3}, true, true, false},
        {"keycap, unqualified", FromCodePoints({0x0023, 0x20E3}), {2}, false, true, false},
        {"heart, text presentation", FromCodePoints({0x2764, 0xFE0E}), {2}, false, false, true},
        {"any character with U+FE0F", FromCodePoints({0x0041, 0xFE0F}), {2}, false, true, false},
        {"heart on fire without U+FE0F", FromCodePoints({0x2764, 0x200D, 0x1F525}), {4}, false, true, false},
        {"a letter and its mark", FromCodePoints({0x0065, 0x0301}), {2}, false, false, false},
        {"one emoji", FromCodePoints({0x1F6BA}), {2}, true, false, false},
        {"two regional indicators pair, the third stands alone",
         FromCodePoints({0x1F1EF, 0x1F1F5, 0x1F1EF}),
         {4, 2},
         true,
         true,
         false},
        // An unpaired surrogate is a character of its own kind; a mark after it joins it.
        {"lone lead surrogate and a mark", Units({0xD83D, 0x0301}), {2}, false, false, false},
        {"lone trail surrogate then a letter", Units({0xDEBA, 0x0041}), {1, 1}, false, false, false},
        {"lead surrogate before a letter", Units({0xD83D, 0x0041, 0xDC00}), {1, 1, 1}, false, false, false},
        {"CR LF", Units({0x000D, 0x000A}), {2}, false, false, false},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + Hex(c.text));
        const std::vector<Character> characters = Characters(c.text);
        ASSERT_FALSE(characters.empty());
        EXPECT_EQ(Lengths(c.text), c.lengths);
        EXPECT_EQ(characters[0].rgiEmoji, c.rgiEmoji);
        EXPECT_EQ(characters[0].emojiSequence, c.emojiSequence);
        EXPECT_EQ(characters[0].textPresentation, c.textPresentation);
    }
}

// Long runs that a careless walk would make quadratic or split wrongly.
TEST(CharactersTest, HostileRuns) {
    const auto repeat = [](std::u16string_view piece, std::size_t times) {
        std::u16string s;
        for (std::size_t i = 0; i < times; ++i) {
            s += piece;
        }
        return s;
    };
    std::u16string tags = FromCodePoints({0x1F3F4});
    for (char32_t c = 0xE0020; c <= 0xE007F; ++c) {
        AppendCodePoint(tags, c);
    }
    struct Case {
        const char* what;
        std::u16string text;
        std::size_t characters;
        std::size_t firstUnits;
    };
    const Case cases[] = {
        // Regional indicators pair from the start: 5000 flags, then one left over.
        {"10^4 regional indicators", repeat(FromCodePoints({0x1F1EF}), 10000), 5000, 4},
        {"10^4 + 1 regional indicators", repeat(FromCodePoints({0x1F1EF}), 10001), 5001, 4},
        {"only marks", repeat(u"\u0301", 100000), 1, 100000},
        {"only zero width joiners", repeat(u"\u200D", 100000), 1, 100000},
        {"a black flag and every tag character", tags, 1, tags.size()},
        {"lone lead surrogates", repeat(Units({0xD800}), 100000), 100000, 1},
        {"lone trail surrogates", repeat(Units({0xDC00}), 100000), 100000, 1},
        // Each KA, VIRAMA, SSA is one character; the next KA begins another.
        {"10^6 Devanagari conjuncts", repeat(u"\u0915\u094D\u0937", 1000000), 1000000, 3},
        {"a conjunct of 10^5 consonants", repeat(u"\u0915\u094D", 100000) + u"\u0937", 1, 200001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t count = 0;
        std::size_t first = 0;
        ForEachCharacter(c.text, [&](std::u16string_view units, const Character&) {
            first = count++ == 0 ? units.size() : first;
            return true;
        });
        EXPECT_EQ(count, c.characters);
        EXPECT_EQ(first, c.firstUnits);
        EXPECT_EQ(CountText(c.text).characters, c.characters);
    }
}

TEST(CharactersTest, CountsAndOffsets) {
    // "e" + U+0301, 🇯🇵, a lone lead surrogate, 👩🏽‍💻.
    const std::u16string text = FromCodePoints({0x0065, 0x0301, 0x1F1EF, 0x1F1F5}) + Units({0xD83D}) +
                                FromCodePoints({0x1F469, 0x1F3FD, 0x200D, 0x1F4BB});
    const std::vector<Character> characters = Characters(text);
    ASSERT_EQ(characters.size(), 4U);
    const std::size_t offsets[] = {0, 2, 6, 7};
    const std::size_t codePoints[] = {2, 2, 1, 4};
    const std::size_t utf8Bytes[] = {3, 8, 3, 15};
    for (std::size_t i = 0; i < characters.size(); ++i) {
        SCOPED_TRACE("character " + std::to_string(i));
        EXPECT_EQ(characters[i].offset, offsets[i]);
        EXPECT_EQ(characters[i].codePoints, codePoints[i]);
        EXPECT_EQ(characters[i].utf8Bytes, utf8Bytes[i]);
    }
    const TextTotals totals = CountText(text);
    EXPECT_EQ(totals.characters, 4U);
    EXPECT_EQ(totals.codePoints, 9U);
    EXPECT_EQ(totals.units, text.size());
    EXPECT_EQ(totals.utf8Bytes, 29U);
    const TextTotals none = CountText(u"");
    EXPECT_EQ(none.characters + none.codePoints + none.units + none.utf8Bytes, 0U);
}

TEST(CharactersTest, BoundaryAtEveryPositionAgreesWithTheWalk) {
    // "e" + U+0301, a lone lead surrogate, 😀 then three flags in a row,
    // 👩🏽‍💻: the flags pair from the start of their run.
    const std::u16string text = FromCodePoints({0x0065, 0x0301}) + Units({0xD83D}) +
                                FromCodePoints({0x1F600, 0x1F1EF, 0x1F1F5, 0x1F1FA, 0x1F1F8, 0x1F1EC, 0x1F1E7, 0x1F469,
                                                0x1F3FD, 0x200D, 0x1F4BB});
    std::vector<std::size_t> boundaries{0};
    for (const Character& c : Characters(text)) {
        boundaries.push_back(c.offset + c.units);
    }
    for (std::size_t p = 0; p <= text.size() + 1; ++p) {
        SCOPED_TRACE("position " + std::to_string(p));
        const auto after = std::lower_bound(boundaries.begin(), boundaries.end(), p);
        const std::size_t next = after == boundaries.end() ? text.size() : *after;
        const std::size_t previous = after != boundaries.end() && *after == p ? p : *std::prev(after);
        EXPECT_EQ(CharacterBoundary(text, p, true), next);
        EXPECT_EQ(CharacterBoundary(text, p, false), std::min(previous, text.size()));
    }
}

TEST(CharactersTest, StopsWhenAskedAndNests) {
    const std::u16string text = u"abc";
    int seen = 0;
    ForEachCharacter(text, [&](std::u16string_view, const Character&) {
        // A walk from inside a walk has its own iterator.
        EXPECT_EQ(CountText(u"xy").characters, 2U);
        std::size_t inner = 0;
        ForEachCharacter(u"\u0065\u0301z", [&](std::u16string_view, const Character&) { return ++inner < 10; });
        EXPECT_EQ(inner, 2U);
        return ++seen < 2;
    });
    EXPECT_EQ(seen, 2);
    ForEachCharacter(u"", [&](std::u16string_view, const Character&) {
        ADD_FAILURE() << "no character in an empty text";
        return true;
    });
}

using test::EnvironmentGuard;

TEST(CharactersTest, UserLanguage) {
    struct Case {
        const char* language;  // nullptr: unset
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, ""},
        {nullptr, nullptr, nullptr, "ja_JP.UTF-8", "ja"},
        {"ja", nullptr, nullptr, "en_US.UTF-8", "ja"},
        {"pt_BR:ja", nullptr, nullptr, "en_US.UTF-8", "pt"},
        {":ja:en", nullptr, nullptr, "en_US.UTF-8", "ja"},
        {"", nullptr, nullptr, "ja_JP.UTF-8", "ja"},
        // LANGUAGE counts for nothing in the C locale, set or implied.
        {"ja", nullptr, nullptr, nullptr, ""},
        {"ja", nullptr, nullptr, "C", ""},
        {"ja", "POSIX", nullptr, "en_US.UTF-8", ""},
        {"ja", nullptr, nullptr, "C.UTF-8", "ja"},
        {nullptr, nullptr, nullptr, "C.UTF-8", ""},
        {nullptr, "ja_JP.eucJP", "de_DE", "en_US", "ja"},
        {nullptr, "", "de_DE@euro", "en_US", "de"},
        {nullptr, nullptr, "", "EN_gb", "en"},
        {nullptr, nullptr, nullptr, "sr@latin", "sr"},
    };
    const char* const names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    const EnvironmentGuard guard({names[0], names[1], names[2], names[3]});
    for (const Case& c : cases) {
        const char* const values[] = {c.language, c.lcAll, c.lcMessages, c.lang};
        std::string trace;
        for (int i = 0; i < 4; ++i) {
            if (values[i] != nullptr) {
                setenv(names[i], values[i], 1);
                trace += std::string(names[i]) + "=" + values[i] + " ";
            } else {
                unsetenv(names[i]);
            }
        }
        SCOPED_TRACE(trace);
        EXPECT_EQ(UserLanguage(), c.expected);
    }
}

}  // namespace
}  // namespace tarvel
