// A second decoder of the code point list notation, written straight from
// its rules and sharing nothing with the core's reader: item by item, with
// plain string searches and 64-bit arithmetic. The list tests and the fuzzer
// compare the core with it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel::reference {

/// The message for an item that is no integer.
inline std::u16string NotAnInteger(std::u16string_view item) {
    return u"'" + std::u16string(item) + u"' は整数ではありません";
}

// `isMark` tells the units that a "#" steps over after its low surrogate.
template <class IsMark>
std::vector<std::u16string> Split(std::u16string_view list, IsMark&& isMark) {
    list = list.substr(0, list.find(u'\0'));
    std::vector<std::u16string> items;
    std::size_t at = 0;
    while (at < list.size()) {
        std::u16string value;
        if (list[at] == u'"') {
            for (++at; at < list.size(); ++at) {
                if (list[at] == u'"') {
                    if (at + 1 < list.size() && list[at + 1] == u'"') {
                        value += u'"';
                        ++at;
                        continue;
                    }
                    ++at;
                    break;
                }
                value += list[at];
            }
        } else {
            const std::size_t hash = std::min(list.find(u'#', at), list.size());
            value = list.substr(at, hash - at);
            at = hash;
        }
        items.push_back(value);
        if (at < list.size() && list[at] == u'#') {
            ++at;
            if (at < list.size() && list[at] >= 0xDC00 && list[at] <= 0xDFFF) {
                ++at;
            }
            while (at < list.size() && isMark(list[at])) {
                ++at;
            }
            if (at == list.size()) {
                items.emplace_back();
            }
        }
    }
    return items;
}

inline std::optional<std::int32_t> Parse(std::u16string_view item) {
    const auto starts = [&item](std::u16string_view prefix) { return item.starts_with(prefix); };
    while (starts(u" ")) {
        item.remove_prefix(1);
    }
    const bool negative = starts(u"-");
    if (negative || starts(u"+")) {
        item.remove_prefix(1);
    }
    int base = 10;
    if (starts(u"0x") || starts(u"0X")) {
        base = 16;
        item.remove_prefix(2);
    } else if (starts(u"$") || starts(u"x") || starts(u"X")) {
        base = 16;
        item.remove_prefix(1);
    }
    if (item.empty()) {
        return std::nullopt;
    }
    std::vector<int> digits;
    for (const char16_t u : item) {
        const int d = u >= u'0' && u <= u'9'                 ? u - u'0'
                      : base == 16 && u >= u'a' && u <= u'f' ? u - u'a' + 10
                      : base == 16 && u >= u'A' && u <= u'F' ? u - u'A' + 10
                                                             : -1;
        if (d < 0) {
            return std::nullopt;
        }
        if (d != 0 || !digits.empty()) {
            digits.push_back(d);
        }
    }
    if (digits.size() > (base == 16 ? 8U : 10U)) {
        return std::nullopt;
    }
    std::int64_t magnitude = 0;
    for (const int d : digits) {
        magnitude = magnitude * base + d;
    }
    if (base == 16) {
        const auto bits = static_cast<std::uint32_t>(magnitude);
        return static_cast<std::int32_t>(negative ? 0U - bits : bits);
    }
    if (magnitude > (negative ? 2147483648LL : 2147483647LL)) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

inline bool IsBlank(std::u16string_view item) {
    return std::all_of(item.begin(), item.end(), [](char16_t u) { return u <= u' '; });
}

// The text of `list`, or the message of its first invalid item.
struct Converted {
    std::u16string text;
    std::u16string error;
};

template <class IsMark>
Converted Convert(std::u16string_view list, IsMark&& isMark) {
    Converted result;
    for (const auto& item : Split(list, isMark)) {
        if (IsBlank(item)) {
            continue;
        }
        const auto value = Parse(item);
        if (!value) {
            return {u"", NotAnInteger(item)};
        }
        const auto v = static_cast<std::uint32_t>(*value);
        if (v >= 0x10000) {
            result.text += static_cast<char16_t>(((v - 0x10000) >> 10) | 0xD800);
            result.text += static_cast<char16_t>(((v - 0x10000) & 0x3FF) | 0xDC00);
        } else if (v != 0) {
            result.text += static_cast<char16_t>(v);
        }
    }
    return result;
}

}  // namespace tarvel::reference
