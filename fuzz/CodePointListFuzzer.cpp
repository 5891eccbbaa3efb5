// Fuzzes the list notation with arbitrary UTF-16 input (two bytes a unit).
// Checks: nothing but EConvertError escapes, every split item either parses
// or raises EConvertError, the joined conversion equals the item-by-item one,
// the Latin-1 byte form agrees with the UTF-16 form, whole and block by
// block, and any text without U+0000 reads back from its own code unit listing.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tarvel/CodePointList.h"
#include "tarvel/KelmarUtils.h"

// Names the failed condition before aborting, so that a crash report says
// which property broke.
#define CHECK(condition)                                                               \
    do {                                                                               \
        if (!(condition)) {                                                            \
            std::fprintf(stderr, "check failed, line %d: %s\n", __LINE__, #condition); \
            std::abort();                                                              \
        }                                                                              \
    } while (false)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string input(size / 2, u'\0');
    for (std::size_t i = 0; i < input.size(); ++i) {
        input[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }

    const auto items = tarvel::SplitCodePointList(input);
    // An item starts at the beginning, after a "#" or after a closing quote.
    std::size_t starts = 1;
    for (const char16_t u : input) {
        starts += u == u'#' || u == u'"' ? 1 : 0;
    }
    CHECK(items.size() <= starts);
    for (const auto& item : items) {
        try {
            (void)tarvel::ParseCodePointItem(item);
        } catch (const tarvel::EConvertError& e) {
            CHECK(e.message() == u"'" + item + u"' は整数ではありません");
        }
    }

    // The joined conversion equals the item-by-item road through the public
    // pieces: split, skip blank items, parse, convert each value.
    std::u16string joined;
    std::u16string joinedError;
    try {
        joined = tarvel::CodePointListToText(input);
    } catch (const tarvel::EConvertError& e) {
        joinedError = e.message();
    }
    std::u16string stepwise;
    std::u16string stepwiseError;
    for (const auto& item : items) {
        if (std::all_of(item.begin(), item.end(), [](char16_t u) { return u <= u' '; })) {
            continue;
        }
        try {
            stepwise += tarvel::CodePointToUTF16(static_cast<tarvel::UCS4Char>(tarvel::ParseCodePointItem(item)));
        } catch (const tarvel::EConvertError& e) {
            stepwiseError = e.message();
            break;
        }
    }
    CHECK(joinedError == stepwiseError);
    CHECK(!joinedError.empty() || joined == stepwise);

    // The byte form reads the raw bytes as Latin-1 exactly as the UTF-16 form
    // reads the same units widened.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::u16string widened(data, data + size);
    std::u16string fromBytes;
    std::u16string fromUnits;
    bool bytesFailed = false;
    bool unitsFailed = false;
    try {
        fromBytes = tarvel::Latin1CodePointListToText(bytes);
    } catch (const tarvel::EConvertError&) {
        bytesFailed = true;
    }
    try {
        fromUnits = tarvel::CodePointListToText(widened);
    } catch (const tarvel::EConvertError&) {
        unitsFailed = true;
    }
    CHECK(bytesFailed == unitsFailed && fromBytes == fromUnits);

    // Block by block, with blocks as small as allowed, the same units come out.
    std::u16string blocked;
    bool blocksFailed = false;
    std::array<char16_t, 3> block{};
    try {
        tarvel::Latin1CodePointListToBlocks(bytes, block, [&blocked](std::u16string_view units) {
            CHECK(!units.empty() && units.size() <= 3);
            blocked += units;
        });
    } catch (const tarvel::EConvertError&) {
        blocksFailed = true;
    }
    CHECK(blocksFailed == bytesFailed && (blocksFailed || blocked == fromBytes));

    std::u16string text;
    for (const char16_t u : input) {
        if (u != u'\0') {
            text += u;
        }
    }
    const std::u16string listing = tarvel::TextToCodeUnitList(text);
    CHECK(listing.size() == 6 * text.size());
    CHECK(tarvel::CodePointListToText(listing) == text);
    return 0;
}
