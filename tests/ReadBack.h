// What a text written in a format must read back as, for the tests and the
// fuzzer of the notations.
#pragma once

#include <string>
#include <string_view>

#include <unicode/utf16.h>

#include "tarvel/Formats.h"

namespace tarvel {

/// `text` as `format` reads it back from what it wrote: each code point
/// that the format's language cannot write (unpaired surrogates in the
/// UTF-8 byte formats) as U+FFFD, and for the listing, which reads as the
/// window's Edit1 does, no U+0000.
inline std::u16string ReadBackAs(const Format& format, std::u16string_view text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        UChar32 c = 0;
        U16_NEXT(text.data(), i, text.size(), c);  // an unpaired surrogate stands for itself
        const auto code = static_cast<char32_t>(c);
        if (code == 0 && format.reading == Reading::kListing) {
            continue;
        }
        if ((U_IS_SURROGATE(c) && format.rule.item == FormatItem::kUtf8Byte) ||
            (format.rule.unwritable != nullptr && format.rule.unwritable(code))) {
            out += u'\uFFFD';
        } else if (c > 0xFFFF) {
            out += U16_LEAD(c);
            out += U16_TRAIL(c);
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

}  // namespace tarvel
