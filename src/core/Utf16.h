// Walking the code points of a UTF-16 text.
#pragma once

#include <cstddef>
#include <string_view>

#include "Surrogates.h"

namespace tarvel {

/// Calls `onCodePoint(char32_t value)` for each code point of `text` in
/// order: a high surrogate followed by a low one is one code point; any other
/// unit, an unpaired surrogate included, stands for itself.
template <class OnCodePoint>
void ForEachCodePoint(std::u16string_view text, OnCodePoint&& onCodePoint) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (detail::IsHighSurrogate(u) && i + 1 < text.size() && detail::IsLowSurrogate(text[i + 1])) {
            onCodePoint(0x10000 + ((char32_t{u} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00));
            ++i;
        } else {
            onCodePoint(char32_t{u});
        }
    }
}

}  // namespace tarvel
