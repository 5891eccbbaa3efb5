// The UTF-16 encoding of code point values, inline so that the list reader
// and the UTF-8 decoder write units straight into their buffers. Internal to
// the core.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "tarvel/KelmarUtils.h"

namespace tarvel {

namespace detail {

/// The conversion itself: writes the units of `s` (less a trailing 0; none
/// when the first element is 0) through the output iterator `out` and returns
/// it advanced. Every public form goes through here.
template <class Out>
Out EncodeUTF16(std::span<const UCS4Char> s, Out out) {
    constexpr UCS4Char kFirstSupplementary = 0x10000;
    if (s.empty() || s.front() == 0) {
        return out;
    }
    const std::size_t n = s.back() == 0 ? s.size() - 1 : s.size();
    for (const UCS4Char v : s.first(n)) {
        if (v < kFirstSupplementary) {
            *out++ = static_cast<char16_t>(v);
        } else {
            const UCS4Char w = v - kFirstSupplementary;
            // The high unit is deliberately not masked to 10 bits.
            *out++ = static_cast<char16_t>((w >> 10) | 0xD800U);
            *out++ = static_cast<char16_t>((w & 0x3FFU) | 0xDC00U);
        }
    }
    return out;
}

/// One value, converted as the two-element sequence [c, 0].
template <class Out>
Out EncodeCodePointUTF16(UCS4Char c, Out out) {
    const std::array<UCS4Char, 2> s{c, 0};
    return EncodeUTF16(std::span<const UCS4Char>(s), out);
}

}  // namespace detail

}  // namespace tarvel
