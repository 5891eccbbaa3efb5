#include "tarvel/CodePointList.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>

#include <unicode/utf16.h>

#include "EncodeUtf16.h"
#include "NonspacingMarks.h"
#include "tarvel/Messages.h"

namespace tarvel {

namespace {

constexpr char16_t kDelimiter = u'#';
constexpr char16_t kQuote = u'"';
constexpr char16_t kFirstMark = 0x0300;  // no unit below is a nonspacing mark

// The code unit of an element of a UTF-16 text, or of a Latin-1 byte.
template <class Char>
constexpr char16_t Unit(Char c) {
    return static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(c));
}

// Reads the item that starts at list[p] and advances p past it, to the "#"
// that ends it, to `end`, or to whatever follows a closing quote. An item that
// starts with a double quote runs to the next lone double quote ("" inside
// stands for one, and is unescaped into `scratch`) or, unclosed, to `end`.
// The view is valid until `scratch` changes; items are never copied from the
// rest of the text, so reading a list is linear in its length.
template <class Char>
std::basic_string_view<Char> NextItem(std::basic_string_view<Char> list, std::size_t& p, std::size_t end,
                                      std::basic_string<Char>& scratch) {
    using View = std::basic_string_view<Char>;
    if (Unit(list[p]) != kQuote) {
        std::size_t hash = p;  // a plain loop: items are short, a memchr call costs more
        while (hash < end && Unit(list[hash]) != kDelimiter) {
            ++hash;
        }
        const View item(list.data() + p, hash - p);
        p = hash;
        return item;
    }
    ++p;
    const std::size_t start = p;
    bool escaped = false;
    while (p < end) {
        if (Unit(list[p]) != kQuote) {
            ++p;
        } else if (p + 1 < end && Unit(list[p + 1]) == kQuote) {
            escaped = true;
            p += 2;
        } else {
            break;
        }
    }
    const std::size_t stop = p;
    if (p < end) {
        ++p;  // the closing quote
    }
    if (!escaped) {
        return View(list.data() + start, stop - start);
    }
    scratch.clear();
    for (std::size_t i = start; i < stop; ++i) {
        scratch += list[i];
        if (Unit(list[i]) == kQuote) {
            ++i;  // the second unit of the pair
        }
    }
    return View(scratch);
}

// At a "#" that ends an item: steps over it, one low surrogate and any
// Unicode 5.2 nonspacing marks, which belong to no item. Returns true when
// that reached the end of the text, where the "#" leaves one more, empty,
// item. Anywhere else (after a closing quote) it does nothing.
template <class Char>
bool StepOverDelimiter(std::basic_string_view<Char> list, std::size_t& p, std::size_t end) {
    if (p >= end || Unit(list[p]) != kDelimiter) {
        return false;
    }
    ++p;
    if (p < end && U16_IS_TRAIL(Unit(list[p]))) {
        ++p;
    }
    while (p < end && Unit(list[p]) >= kFirstMark && IsNonspacingMark52(Unit(list[p]))) {
        ++p;
    }
    return p == end;
}

// The length of the text that a list holds: it ends at its first U+0000.
template <class Char>
std::size_t TextEnd(std::basic_string_view<Char> list) {
    return std::min(list.find(Char{0}), list.size());
}

// Calls `onItem(std::basic_string_view<Char>)` for every item of `list`, in
// order. The view is valid only during the call.
// Char is char16_t for UTF-16 text, or char for Latin-1 (and so ASCII) text.
template <class Char, class OnItem>
void ForEachCodePointItem(std::basic_string_view<Char> list, OnItem&& onItem) {
    const std::size_t end = TextEnd(list);
    std::basic_string<Char> scratch;
    std::size_t p = 0;
    while (p < end) {
        onItem(NextItem(list, p, end, scratch));
        if (StepOverDelimiter(list, p, end)) {
            onItem(std::basic_string_view<Char>());
        }
    }
}

template <class Char>
bool IsBlank(std::basic_string_view<Char> item) {
    for (const Char u : item) {
        if (Unit(u) > u' ') {
            return false;
        }
    }
    return true;
}

// Digit values of the units below 256, -1 for anything that is no
// hexadecimal digit; a byte needs no range check.
constexpr auto kHexDigitValues = [] {
    std::array<signed char, 256> values{};
    values.fill(-1);
    for (int d = 0; d < 10; ++d) values[u'0' + d] = static_cast<signed char>(d);
    for (int d = 0; d < 6; ++d) {
        values[u'A' + d] = static_cast<signed char>(10 + d);
        values[u'a' + d] = static_cast<signed char>(10 + d);
    }
    return values;
}();

int HexDigitValue(char16_t u) { return u < kHexDigitValues.size() ? kHexDigitValues[u] : -1; }

template <class Char>
[[noreturn]] void ThrowNotAnInteger(std::basic_string_view<Char> item) {
    if constexpr (std::is_same_v<Char, char16_t>) {
        throw EConvertError(NotAnIntegerMessage(item));
    } else {
        std::u16string widened(item.size(), u'\0');
        std::transform(item.begin(), item.end(), widened.begin(), [](Char c) { return Unit(c); });
        throw EConvertError(NotAnIntegerMessage(widened));
    }
}

// What ScanInteger read: `ok` when at least one digit was read and the value
// fits; `stop` is where reading ended, on the first unit that is no part of
// the number.
struct Scanned {
    std::int32_t value;
    std::size_t stop;
    bool ok;
};

// Reads the integer at the start of s[0, n): leading U+0020 spaces, one
// optional sign, an optional hexadecimal prefix, then as many digits as
// follow. The caller decides what may come after the digits.
// Inlined into the list reader, whose inner loop it is.
template <class Char>
[[gnu::always_inline]] inline Scanned ScanInteger(const Char* s, std::size_t n) {
    std::size_t i = 0;
    while (i < n && Unit(s[i]) == u' ') {
        ++i;
    }
    bool negative = false;
    if (i < n && (Unit(s[i]) == u'+' || Unit(s[i]) == u'-')) {
        negative = Unit(s[i]) == u'-';
        ++i;
    }
    bool hex = false;
    if (i < n && (Unit(s[i]) == u'$' || Unit(s[i]) == u'x' || Unit(s[i]) == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && Unit(s[i]) == u'0' && (Unit(s[i + 1]) == u'x' || Unit(s[i + 1]) == u'X')) {
        hex = true;
        i += 2;
    }
    const std::size_t digits = i;

    if (hex) {
        std::uint32_t bits = 0;
        for (; i < n; ++i) {
            const int digit = HexDigitValue(Unit(s[i]));
            if (digit < 0) {
                break;
            }
            if (bits > 0x0FFFFFFFU) {
                return {0, i, false};  // a ninth significant digit
            }
            bits = (bits << 4) | static_cast<std::uint32_t>(digit);
        }
        // "-" negates the 32-bit pattern without an overflow check.
        return {static_cast<std::int32_t>(negative ? 0U - bits : bits), i, i > digits};
    }

    const std::uint64_t limit = negative ? 2147483648U : 2147483647U;
    std::uint64_t magnitude = 0;
    for (; i < n; ++i) {
        const char16_t u = Unit(s[i]);
        if (u < u'0' || u > u'9') {
            break;
        }
        magnitude = magnitude * 10 + (u - u'0');
        if (magnitude > limit) {
            return {0, i, false};  // checked per digit, so it never overflows
        }
    }
    const auto value = static_cast<std::int64_t>(magnitude);
    return {static_cast<std::int32_t>(negative ? -value : value), i, i > digits};
}

template <class Char>
std::int32_t ParseItem(std::basic_string_view<Char> item) {
    const Scanned scanned = ScanInteger(item.data(), item.size());
    if (!scanned.ok || scanned.stop != item.size()) {
        ThrowNotAnInteger(item);
    }
    return scanned.value;
}

// Calls `onValue(std::int32_t)` for the value of every non-blank item of
// `list`, in order, and throws EConvertError for the first invalid one. One
// pass: an unquoted item is read as a number while its end is looked for, and
// only an item that is no plain number is looked at again, as a whole.
// SplitCodePointList and ParseCodePointItem are the reference it must agree
// with, item by item.
template <class Char, class OnValue>
void ForEachCodePointValue(std::basic_string_view<Char> list, OnValue&& onValue) {
    const std::size_t end = TextEnd(list);
    std::basic_string<Char> scratch;
    std::size_t p = 0;
    while (p < end) {
        if (Unit(list[p]) == kQuote) {
            const std::basic_string_view<Char> item = NextItem(list, p, end, scratch);
            if (!IsBlank(item)) {
                onValue(ParseItem(item));
            }
        } else {
            const Scanned scanned = ScanInteger(list.data() + p, end - p);
            const std::size_t stop = p + scanned.stop;
            if (scanned.ok && (stop == end || Unit(list[stop]) == kDelimiter)) {
                onValue(scanned.value);
                p = stop;
            } else {
                const std::basic_string_view<Char> item = NextItem(list, p, end, scratch);
                if (!IsBlank(item)) {
                    ThrowNotAnInteger(item);
                }
            }
        }
        StepOverDelimiter(list, p, end);  // a last empty item is blank
    }
}

}  // namespace

std::vector<std::u16string> SplitCodePointList(std::u16string_view list) {
    std::vector<std::u16string> items;
    ForEachCodePointItem(list, [&items](std::u16string_view item) { items.emplace_back(item); });
    return items;
}

std::int32_t ParseCodePointItem(std::u16string_view item) { return ParseItem(item); }

namespace {

template <class Char>
std::u16string ListToText(std::basic_string_view<Char> list) {
    // No item yields more units than it has (two units need a value of
    // 0x10000 or more, or a negative one, which take at least two units to
    // write), hence the list's length bounds the text. The buffer is left uninitialised: a long
    // list's pages are touched only as far as the text reaches.
    const auto buffer = std::make_unique_for_overwrite<char16_t[]>(list.size());
    char16_t* end = buffer.get();
    ForEachCodePointValue(
        list, [&end](std::int32_t value) { end = detail::EncodeCodePointUTF16(static_cast<UCS4Char>(value), end); });
    return std::u16string(buffer.get(), end);
}

}  // namespace

std::u16string CodePointListToText(std::u16string_view list) { return ListToText(list); }

std::u16string Latin1CodePointListToText(std::string_view list) { return ListToText(list); }

void Latin1CodePointListToBlocks(std::string_view list, std::span<char16_t> block,
                                 const std::function<void(std::u16string_view)>& onBlock) {
    char16_t* const begin = block.data();
    char16_t* end = begin;
    const auto flush = [&] {
        if (end != begin) {
            onBlock(std::u16string_view(begin, static_cast<std::size_t>(end - begin)));
            end = begin;
        }
    };
    ForEachCodePointValue(list, [&](std::int32_t value) {
        if (block.size() - static_cast<std::size_t>(end - begin) < 2) {
            flush();
        }
        end = detail::EncodeCodePointUTF16(static_cast<UCS4Char>(value), end);
    });
    flush();
}

namespace {

// The two upper-case hexadecimal digits of every byte value, so that a unit
// is listed with two lookups instead of four.
constexpr auto kHexPairs = [] {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::array<std::array<char, 2>, 256> pairs{};
    for (std::size_t b = 0; b < pairs.size(); ++b) {
        pairs[b] = {kDigits[b >> 4], kDigits[b & 0xF]};
    }
    return pairs;
}();

// One lister for both result types: the listing is pure ASCII.
template <class Char>
Char* WriteListing(std::u16string_view text, Char* out) {
    for (const char16_t u : text) {
        const auto& high = kHexPairs[u >> 8];
        const auto& low = kHexPairs[u & 0xFF];
        const std::array<Char, kListedUnitSize> group{Char{'#'},     Char{'$'},    Char(high[0]),
                                                      Char(high[1]), Char(low[0]), Char(low[1])};
        out = std::copy(group.begin(), group.end(), out);
    }
    return out;
}

template <class Char>
std::basic_string<Char> ListCodeUnits(std::u16string_view text) {
    std::basic_string<Char> listing(text.size() * kListedUnitSize, Char{});
    (void)WriteListing(text, listing.data());
    return listing;
}

}  // namespace

std::u16string TextToCodeUnitList(std::u16string_view text) { return ListCodeUnits<char16_t>(text); }

char* WriteCodeUnitList(std::u16string_view text, char* out) { return WriteListing(text, out); }

}  // namespace tarvel
