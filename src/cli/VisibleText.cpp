#include "VisibleText.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstdint>

#include "tarvel/CharNames.h"
#include "tarvel/HexDigits.h"

namespace {

// False for what a terminal shows as nothing, or nothing to tell apart
// from a space.
bool Prints(UChar32 c) {
    switch (u_charType(c)) {
        case U_CONTROL_CHAR:
        case U_FORMAT_CHAR:
        case U_SURROGATE:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR:
        case U_UNASSIGNED:
            return false;
        case U_SPACE_SEPARATOR:
            return c == U' ';
        default:
            return true;
    }
}

void Append(std::string& out, UChar32 c) {
    if (!Prints(c)) {
        out += tarvel::CodePointLabel(static_cast<char32_t>(c));
        return;
    }
    char bytes[U8_MAX_LENGTH];
    int32_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, c);
    out.append(bytes, static_cast<std::size_t>(length));
}

}  // namespace

std::string VisibleText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto* const bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c >= 0) {
            Append(out, c);
            continue;
        }
        for (int32_t j = start; j < i; ++j) {
            out += "\\x";
            out += tarvel::kHexDigits[bytes[j] >> 4];
            out += tarvel::kHexDigits[bytes[j] & 0xF];
        }
    }
    return out;
}

std::string VisibleText(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        UChar32 c = 0;
        U16_NEXT(text.data(), i, text.size(), c);  // an unpaired surrogate stands for itself
        Append(out, c);
    }
    return out;
}
