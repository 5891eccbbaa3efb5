// Walking the code points of a UTF-16 text.
#pragma once

#include <cstddef>
#include <string_view>

#include "Surrogates.h"

namespace tarvel {

/// Calls `onCodePoint(char32_t value, std::size_t index, std::size_t length)`
/// for each code point of `text` in order: a high surrogate followed by a low
/// one is one code point of two units; any other unit, an unpaired surrogate
/// included, stands for itself. Stops early, and returns false, when
/// `onCodePoint` returns false; returns true when it saw the whole text.
template <class OnCodePoint>
bool ForEachCodePoint(std::u16string_view text, OnCodePoint&& onCodePoint) {
    for (std::size_t i = 0; i < text.size();) {
        const char16_t u = text[i];
        const bool pair = detail::IsHighSurrogate(u) && i + 1 < text.size() && detail::IsLowSurrogate(text[i + 1]);
        const std::size_t length = pair ? 2 : 1;
        const char32_t value =
            pair ? 0x10000 + ((char32_t{u} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00) : char32_t{u};
        if (!onCodePoint(value, i, length)) {
            return false;
        }
        i += length;
    }
    return true;
}

}  // namespace tarvel
