#include "tarvel/KelmarUtils.h"

#include <gtest/gtest.h>

#include <string>

#include "TestText.h"

namespace tarvel {
namespace {

TEST(CodePointToUTF16, ConvertsEachValueToItsUnits) {
    struct Case {
        UCS4Char value;
        std::u16string units;
    };
    const Case cases[] = {
        {0x41, u"\u0041"},
        {0xFFFF, std::u16string(1, char16_t{0xFFFF})},
        {0, u""},
        {0xD800, std::u16string(1, char16_t{0xD800})},
        {0xDFFF, std::u16string(1, char16_t{0xDFFF})},
        {0x10000, Units({0xD800, 0xDC00})},
        {0x10FFFF, Units({0xDBFF, 0xDFFF})},
        {0x1F6BA, Units({0xD83D, 0xDEBA})},
        {0x1F6AB, Units({0xD83D, 0xDEAB})},
        {0x1F52F, Units({0xD83D, 0xDD2F})},
        // Out of range: the high unit is not masked, so its upper bits show.
        {0x110000, Units({0xDC00, 0xDC00})},
        {0x80000000, Units({0xFFC0, 0xDC00})},
        {0xFFFFFFFF, Units({0xFFBF, 0xDFFF})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "value 0x" << std::hex << c.value);
        EXPECT_EQ(Hex(CodePointToUTF16(c.value)), Hex(c.units));
    }
}

TEST(CodePointToUTF16, EverySupplementaryValueIsItsStandardSurrogatePair) {
    for (UCS4Char v = 0x10000; v <= 0x10FFFF; ++v) {
        const std::u16string s = CodePointToUTF16(v);
        ASSERT_EQ(s.size(), 2U) << std::hex << v;
        ASSERT_TRUE(s[0] >= 0xD800 && s[0] <= 0xDBFF) << std::hex << v;
        ASSERT_TRUE(s[1] >= 0xDC00 && s[1] <= 0xDFFF) << std::hex << v;
        ASSERT_EQ(0x10000 + ((UCS4Char{s[0]} - 0xD800) << 10) + (s[1] - 0xDC00U), v);
    }
}

TEST(CodePointToUTF16, EveryBmpValueIsOneUnitOfThatValue) {
    for (UCS4Char v = 1; v <= 0xFFFF; ++v) {
        ASSERT_EQ(CodePointToUTF16(v), std::u16string(1, static_cast<char16_t>(v))) << std::hex << v;
    }
}

TEST(UCS4StringToUTF16, HandlesTerminatorsAndInnerZeros) {
    struct Case {
        const char* name;
        UCS4String input;
        std::u16string units;
    };
    const Case cases[] = {
        {"empty array", {}, u""},
        {"only a terminator", {0}, u""},
        {"first element 0 empties the result", {0, 0x41, 0}, u""},
        {"no terminator", {0x41, 0x42}, u"AB"},
        {"terminated", {0x41, 0x42, 0}, u"AB"},
        {"inner zero kept as U+0000", {0x41, 0, 0x42, 0}, Units({0x41, 0, 0x42})},
        {"only the last zero is a terminator", {0x41, 0, 0}, Units({0x41, 0})},
        {"mixed widths", {0x1F6BA, 0x41, 0x10FFFF, 0}, Units({0xD83D, 0xDEBA, 0x41, 0xDBFF, 0xDFFF})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Hex(UCS4StringToUTF16(c.input)), Hex(c.units));
    }
}

}  // namespace
}  // namespace tarvel
