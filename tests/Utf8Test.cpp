#include "tarvel/Utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "TestText.h"

namespace tarvel {
namespace {

TEST(ToUtf8, EncodesAndReplacesUnpairedSurrogates) {
    const struct {
        std::u16string text;
        std::string utf8;
        std::size_t replaced;
    } cases[] = {
        {u"", "", 0},
        {u"A\u00E9\u3042", "A\xC3\xA9\xE3\x81\x82", 0},
        {Units({0xD83D, 0xDEBA}), "\xF0\x9F\x9A\xBA", 0},
        {Units({0, 'a'}), std::string("\0a", 2), 0},
        {Units({0xD800}), "\xEF\xBF\xBD", 1},
        {Units({0xDEBA, 0xD83D}), "\xEF\xBF\xBD\xEF\xBF\xBD", 2},
        {Units({0xD83D, 'x', 0xDBFF, 0xDFFF}), "\xEF\xBF\xBDx\xF4\x8F\xBF\xBF", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Hex(c.text));
        std::size_t replaced = 99;
        EXPECT_EQ(ToUtf8(c.text, &replaced), c.utf8);
        EXPECT_EQ(replaced, c.replaced);
    }
}

// Every length around a word, with one high byte at every place.
TEST(IsAscii, FindsAHighByteAnywhere) {
    for (std::size_t length = 0; length <= 20; ++length) {
        const std::string ascii(length, '\x7F');
        EXPECT_TRUE(IsAscii(ascii)) << length;
        for (std::size_t at = 0; at < length; ++at) {
            std::string bytes = ascii;
            bytes[at] = '\x80';
            EXPECT_FALSE(IsAscii(bytes)) << length << " " << at;
        }
    }
}

TEST(FromUtf8, RejectsEveryMalformedSequenceAtItsFirstByte) {
    const struct {
        const char* name;
        std::string bytes;
        std::size_t offset;
    } cases[] = {
        {"lone continuation", "a\x80", 1},
        {"overlong two-byte", "\xC0\xAF", 0},
        {"overlong three-byte", "ab\xE0\x80\xAF", 2},
        {"overlong four-byte", "\xF0\x80\x80\xAF", 0},
        {"encoded surrogate", "\xED\xA0\x80", 0},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"F5 lead", "\xF5\x80\x80\x80", 0},
        {"truncated at the end", "abc\xE3\x81", 3},
        {"bad second continuation",
         "\xE3\x81"
         "A",
         0},
        {"FF byte", "x\xFF", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::u16string out;
        EXPECT_EQ(FromUtf8(c.bytes, out), c.offset);
    }
}

TEST(FromUtf8, ReadsBackEveryScalarValue) {
    std::u16string out;
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            continue;
        }
        std::u16string text;
        if (cp < 0x10000) {
            text = std::u16string(1, static_cast<char16_t>(cp));
        } else {
            text = Units({0xD800 + ((cp - 0x10000) >> 10), 0xDC00 + ((cp - 0x10000) & 0x3FF)});
        }
        const std::string utf8 = ToUtf8(text);
        ASSERT_FALSE(FromUtf8(utf8, out).has_value()) << std::hex << static_cast<unsigned>(cp);
        ASSERT_EQ(out, text) << std::hex << static_cast<unsigned>(cp);
    }
}

}  // namespace
}  // namespace tarvel
