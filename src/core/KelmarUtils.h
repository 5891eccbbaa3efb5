// Code point to UTF-16 conversion.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tarvel {

/// A 32-bit code point value. No range is implied: values above U+10FFFF are
/// converted by the same rules as valid ones.
using UCS4Char = std::uint32_t;

/// A sequence of code point values; a 0 in the last position is a terminator,
/// not a character.
using UCS4String = std::vector<UCS4Char>;

/// Converts `s` to UTF-16 code units. A trailing 0 is dropped; a first element
/// of 0 yields an empty text even when other elements follow. Values below
/// 0x10000 become one unit (surrogate values stay unpaired, an inner 0 becomes
/// U+0000); larger values become two units, the first being
/// ((v - 0x10000) >> 10) | 0xD800 truncated to 16 bits, so that out-of-range
/// values show their high bits there. Never fails.
std::u16string UCS4StringToUTF16(const UCS4String& s);

/// The same for any contiguous sequence, without requiring a vector.
std::u16string UCS4StringToUTF16(std::span<const UCS4Char> s);

/// Converts one value as the two-element sequence [c, 0]: 0 yields an empty
/// text, values below 0x10000 one unit, larger values two units.
std::u16string CodePointToUTF16(UCS4Char c);

// ---------------------------------------------------------------------------
// The public API ends here. What follows is implementation, inline so that
// the list reader and the UTF-8 decoder write units straight into their
// buffers; it is not for callers outside the core.
// ---------------------------------------------------------------------------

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
