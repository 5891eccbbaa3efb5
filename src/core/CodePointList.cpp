#include "CodePointList.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "KelmarUtils.h"
#include "NonspacingMarks.h"
#include "Utf8.h"

namespace tarvel {

namespace {

constexpr char16_t kDelimiter = u'#';
constexpr char16_t kQuote = u'"';

bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Calls `onItem(std::u16string_view)` for every item of `list`, in order. The
// view is valid only during the call; items are never copied from the rest of
// the text, so splitting is linear in the length of the list.
template <class OnItem>
void ForEachCodePointItem(std::u16string_view list, OnItem&& onItem) {
    const std::size_t end = std::min(list.find(u'\0'), list.size());
    std::u16string unescaped;  // only for quoted items holding ""
    std::size_t p = 0;
    while (p < end) {
        if (list[p] == kQuote) {
            ++p;
            const std::size_t start = p;
            bool escaped = false;
            while (p < end) {
                if (list[p] != kQuote) {
                    ++p;
                } else if (p + 1 < end && list[p + 1] == kQuote) {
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
                    if (list[i] == kQuote) {
                        ++i;  // the second unit of the pair
                    }
                }
                onItem(std::u16string_view(unescaped));
            } else {
                onItem(list.substr(start, stop - start));
            }
        } else {
            const std::size_t hash = std::min(list.find(kDelimiter, p), end);
            onItem(list.substr(p, hash - p));
            p = hash;
        }

        if (p < end && list[p] == kDelimiter) {
            ++p;
            if (p < end && IsLowSurrogate(list[p])) {
                ++p;
            }
            while (p < end && IsNonspacingMark52(list[p])) {
                ++p;
            }
            if (p == end) {
                onItem(std::u16string_view());
            }
        }
        // Anything else here follows a closing quote and starts the next item.
    }
}

bool IsBlank(std::u16string_view item) {
    for (const char16_t u : item) {
        if (u > u' ') {
            return false;
        }
    }
    return true;
}

bool IsDecimalDigit(char16_t u) { return u >= u'0' && u <= u'9'; }

int HexDigitValue(char16_t u) {
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    return -1;
}

[[noreturn]] void ThrowNotAnInteger(std::u16string_view item) {
    std::u16string message;
    message.reserve(item.size() + 12);
    message += u'\'';
    message += item;
    message += u"' は整数ではありません";
    throw EConvertError(std::move(message));
}

}  // namespace

EConvertError::EConvertError(std::u16string message)
    : message_(std::move(message)), utf8_(ToUtf8(message_)) {}

const std::u16string& EConvertError::message() const noexcept { return message_; }

const char* EConvertError::what() const noexcept { return utf8_.c_str(); }

std::vector<std::u16string> SplitCodePointList(std::u16string_view list) {
    std::vector<std::u16string> items;
    ForEachCodePointItem(list, [&items](std::u16string_view item) { items.emplace_back(item); });
    return items;
}

std::int32_t ParseCodePointItem(std::u16string_view item) {
    const std::size_t n = item.size();
    std::size_t i = 0;
    while (i < n && item[i] == u' ') {
        ++i;
    }
    bool negative = false;
    if (i < n && (item[i] == u'+' || item[i] == u'-')) {
        negative = item[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < n && (item[i] == u'$' || item[i] == u'x' || item[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && item[i] == u'0' && (item[i + 1] == u'x' || item[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    if (i == n) {
        ThrowNotAnInteger(item);  // no digit after the sign or the prefix
    }

    if (hex) {
        std::uint32_t bits = 0;
        for (; i < n; ++i) {
            const int digit = HexDigitValue(item[i]);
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
        if (!IsDecimalDigit(item[i])) {
            ThrowNotAnInteger(item);
        }
        magnitude = magnitude * 10 + (item[i] - u'0');
        if (magnitude > limit) {
            ThrowNotAnInteger(item);  // checked per digit, so it never overflows
        }
    }
    const auto value = static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::u16string CodePointListToText(std::u16string_view list) {
    // No item yields more units than it has, so the list's length bounds the
    // text; reserving it avoids regrowing a long text item by item. Pages of
    // the reserve that are never written are never touched either.
    std::u16string text;
    text.reserve(list.size());
    ForEachCodePointItem(list, [&text](std::u16string_view item) {
        if (!IsBlank(item)) {
            AppendCodePointToUTF16(static_cast<UCS4Char>(ParseCodePointItem(item)), text);
        }
    });
    return text;
}

std::u16string TextToCodeUnitList(std::u16string_view text) {
    static constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";
    std::u16string listing(text.size() * 6, u'\0');
    std::size_t i = 0;
    for (const char16_t u : text) {
        listing[i++] = u'#';
        listing[i++] = u'$';
        listing[i++] = kHexDigits[(u >> 12) & 0xF];
        listing[i++] = kHexDigits[(u >> 8) & 0xF];
        listing[i++] = kHexDigits[(u >> 4) & 0xF];
        listing[i++] = kHexDigits[u & 0xF];
    }
    return listing;
}

}  // namespace tarvel
