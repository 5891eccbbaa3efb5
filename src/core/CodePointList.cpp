#include "CodePointList.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

#include "KelmarUtils.h"
#include "NonspacingMarks.h"
#include "Utf8.h"

namespace tarvel {

namespace {

constexpr char16_t kDelimiter = u'#';
constexpr char16_t kQuote = u'"';
constexpr char16_t kFirstMark = 0x0300;  // no unit below is a nonspacing mark

bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The code unit of an element of a UTF-16 text, or of a Latin-1 byte.
template <class Char>
constexpr char16_t Unit(Char c) {
    return static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(c));
}

// Calls `onItem(std::basic_string_view<Char>)` for every item of `list`, in
// order. The view is valid only during the call; items are never copied from
// the rest of the text, so splitting is linear in the length of the list.
// Char is char16_t for UTF-16 text, or char for Latin-1 (and so ASCII) text.
template <class Char, class OnItem>
void ForEachCodePointItem(std::basic_string_view<Char> list, OnItem&& onItem) {
    using View = std::basic_string_view<Char>;
    const std::size_t end = std::min(list.find(Char{0}), list.size());
    std::basic_string<Char> unescaped;  // only for quoted items holding ""
    std::size_t p = 0;
    while (p < end) {
        if (Unit(list[p]) == kQuote) {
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
            if (escaped) {
                unescaped.clear();
                for (std::size_t i = start; i < stop; ++i) {
                    unescaped += list[i];
                    if (Unit(list[i]) == kQuote) {
                        ++i;  // the second unit of the pair
                    }
                }
                onItem(View(unescaped));
            } else {
                onItem(View(list.data() + start, stop - start));
            }
        } else {
            std::size_t hash = p;  // a plain loop: items are short, a memchr call costs more
            while (hash < end && Unit(list[hash]) != kDelimiter) {
                ++hash;
            }
            onItem(View(list.data() + p, hash - p));
            p = hash;
        }

        if (p < end && Unit(list[p]) == kDelimiter) {
            ++p;
            if (p < end && IsLowSurrogate(Unit(list[p]))) {
                ++p;
            }
            while (p < end && Unit(list[p]) >= kFirstMark && IsNonspacingMark52(Unit(list[p]))) {
                ++p;
            }
            if (p == end) {
                onItem(View());
            }
        }
        // Anything else here follows a closing quote and starts the next item.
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

// Digit values of ASCII units, -1 for anything that is no hexadecimal digit.
constexpr auto kHexDigitValues = [] {
    std::array<signed char, 128> values{};
    values.fill(-1);
    for (int d = 0; d < 10; ++d) values[u'0' + d] = static_cast<signed char>(d);
    for (int d = 0; d < 6; ++d) {
        values[u'A' + d] = static_cast<signed char>(10 + d);
        values[u'a' + d] = static_cast<signed char>(10 + d);
    }
    return values;
}();

int HexDigitValue(char16_t u) { return u < kHexDigitValues.size() ? kHexDigitValues[u] : -1; }

bool IsDecimalDigit(char16_t u) { return u >= u'0' && u <= u'9'; }

template <class Char>
[[noreturn]] void ThrowNotAnInteger(std::basic_string_view<Char> item) {
    std::u16string message;
    message.reserve(item.size() + 13);
    message += u'\'';
    for (const Char u : item) {
        message += Unit(u);
    }
    message += u"' は整数ではありません";
    throw EConvertError(std::move(message));
}

template <class Char>
std::int32_t ParseItem(std::basic_string_view<Char> item) {
    const std::size_t n = item.size();
    std::size_t i = 0;
    while (i < n && Unit(item[i]) == u' ') {
        ++i;
    }
    bool negative = false;
    if (i < n && (Unit(item[i]) == u'+' || Unit(item[i]) == u'-')) {
        negative = Unit(item[i]) == u'-';
        ++i;
    }
    bool hex = false;
    if (i < n && (Unit(item[i]) == u'$' || Unit(item[i]) == u'x' || Unit(item[i]) == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && Unit(item[i]) == u'0' && (Unit(item[i + 1]) == u'x' || Unit(item[i + 1]) == u'X')) {
        hex = true;
        i += 2;
    }
    if (i == n) {
        ThrowNotAnInteger(item);  // no digit after the sign or the prefix
    }

    if (hex) {
        std::uint32_t bits = 0;
        for (; i < n; ++i) {
            const int digit = HexDigitValue(Unit(item[i]));
            if (digit < 0 || bits > 0x0FFFFFFFU) {
                ThrowNotAnInteger(item);  // not a digit, or a ninth significant digit
            }
            bits = (bits << 4) | static_cast<std::uint32_t>(digit);
        }
        // "-" negates the 32-bit pattern without an overflow check.
        return static_cast<std::int32_t>(negative ? 0U - bits : bits);
    }

    const std::uint64_t limit = negative ? 2147483648U : 2147483647U;
    std::uint64_t magnitude = 0;
    for (; i < n; ++i) {
        const char16_t u = Unit(item[i]);
        if (!IsDecimalDigit(u)) {
            ThrowNotAnInteger(item);
        }
        magnitude = magnitude * 10 + (u - u'0');
        if (magnitude > limit) {
            ThrowNotAnInteger(item);  // checked per digit, so it never overflows
        }
    }
    const auto value = static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(negative ? -value : value);
}

template <class Char>
std::u16string ListToText(std::basic_string_view<Char> list) {
    // No item yields more units than it has (a one-unit item is a digit,
    // which gives at most one unit; two units need a value of 0x10000 or more,
    // or a negative one, so at least two units), hence the list's length
    // bounds the text. The buffer is left uninitialised: a long list's pages
    // are touched only as far as the text reaches, and each item is one write.
    const auto buffer = std::make_unique_for_overwrite<char16_t[]>(list.size());
    char16_t* end = buffer.get();
    ForEachCodePointItem(list, [&end](std::basic_string_view<Char> item) {
        if (!IsBlank(item)) {
            end = detail::EncodeCodePointUTF16(static_cast<UCS4Char>(ParseItem(item)), end);
        }
    });
    return std::u16string(buffer.get(), end);
}

}  // namespace

EConvertError::EConvertError(std::u16string message)
    : message_(std::move(message)), utf8_(ToUtf8(message_)) {}

const std::u16string& EConvertError::message() const noexcept { return message_; }

const char* EConvertError::what() const noexcept { return utf8_.c_str(); }

std::u16string PresentedMessage(std::u16string_view message) {
    std::u16string shown(message);
    if (!shown.empty() && shown.back() > u'.') {
        shown += u'.';
    }
    return shown;
}

std::vector<std::u16string> SplitCodePointList(std::u16string_view list) {
    std::vector<std::u16string> items;
    ForEachCodePointItem(list, [&items](std::u16string_view item) { items.emplace_back(item); });
    return items;
}

std::int32_t ParseCodePointItem(std::u16string_view item) { return ParseItem(item); }

std::u16string CodePointListToText(std::u16string_view list) { return ListToText(list); }

std::u16string Latin1CodePointListToText(std::string_view list) { return ListToText(list); }

namespace {

// One lister for both result types: the listing is pure ASCII.
template <class Char>
std::basic_string<Char> ListCodeUnits(std::u16string_view text) {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::basic_string<Char> listing(text.size() * 6, Char{});
    std::size_t i = 0;
    for (const char16_t u : text) {
        listing[i++] = Char{'#'};
        listing[i++] = Char{'$'};
        listing[i++] = static_cast<Char>(kHexDigits[(u >> 12) & 0xF]);
        listing[i++] = static_cast<Char>(kHexDigits[(u >> 8) & 0xF]);
        listing[i++] = static_cast<Char>(kHexDigits[(u >> 4) & 0xF]);
        listing[i++] = static_cast<Char>(kHexDigits[u & 0xF]);
    }
    return listing;
}

}  // namespace

std::u16string TextToCodeUnitList(std::u16string_view text) { return ListCodeUnits<char16_t>(text); }

std::string TextToCodeUnitListUtf8(std::u16string_view text) { return ListCodeUnits<char>(text); }

}  // namespace tarvel
