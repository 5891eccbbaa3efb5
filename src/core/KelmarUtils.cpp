#include "KelmarUtils.h"

#include <array>
#include <cstddef>

namespace tarvel {

namespace {

constexpr UCS4Char kFirstSupplementary = 0x10000;

// The one conversion behind every public form. Inlined so that a caller with
// a fixed-size sequence (one value and its terminator) gets a specialised copy.
[[gnu::always_inline]] inline void AppendUnits(std::span<const UCS4Char> s, std::u16string& out) {
    if (s.empty() || s.front() == 0) {
        return;
    }
    const std::size_t n = s.back() == 0 ? s.size() - 1 : s.size();
    const auto elements = s.first(n);

    std::size_t units = 0;
    for (const UCS4Char v : elements) {
        units += v >= kFirstSupplementary ? 2 : 1;
    }
    out.reserve(out.size() + units);

    for (const UCS4Char v : elements) {
        if (v < kFirstSupplementary) {
            out.push_back(static_cast<char16_t>(v));
        } else {
            const UCS4Char w = v - kFirstSupplementary;
            // The high unit is deliberately not masked to 10 bits.
            out.push_back(static_cast<char16_t>((w >> 10) | 0xD800U));
            out.push_back(static_cast<char16_t>((w & 0x3FFU) | 0xDC00U));
        }
    }
}

}  // namespace

std::u16string UCS4StringToUTF16(const UCS4String& s) {
    return UCS4StringToUTF16(std::span<const UCS4Char>(s));
}

std::u16string UCS4StringToUTF16(std::span<const UCS4Char> s) {
    std::u16string result;
    AppendUCS4StringToUTF16(s, result);
    return result;
}

void AppendUCS4StringToUTF16(std::span<const UCS4Char> s, std::u16string& out) { AppendUnits(s, out); }

std::u16string CodePointToUTF16(UCS4Char c) {
    std::u16string result;
    AppendCodePointToUTF16(c, result);
    return result;
}

void AppendCodePointToUTF16(UCS4Char c, std::u16string& out) {
    const std::array<UCS4Char, 2> s{c, 0};
    AppendUnits(std::span<const UCS4Char>(s), out);
}

}  // namespace tarvel
