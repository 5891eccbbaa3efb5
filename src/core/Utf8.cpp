#include "tarvel/Utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include "EncodeUtf16.h"

namespace tarvel {

namespace {

// ICU takes lengths as int32_t: a longer text is encoded in parts this long
// (at most three bytes each), cut so that no surrogate pair is split.
constexpr std::size_t kPartUnits = std::size_t{1} << 28;

}  // namespace

std::string ToUtf8(std::u16string_view text, std::size_t* replaced) {
    std::string out;
    std::size_t substituted = 0;
    while (!text.empty()) {
        std::size_t units = std::min(text.size(), kPartUnits);
        if (units < text.size() && U16_IS_LEAD(text[units - 1])) {
            --units;
        }
        const std::size_t at = out.size();
        out.resize(at + units * 3);
        int32_t length = 0;
        int32_t substitutions = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strToUTF8WithSub(out.data() + at, static_cast<int32_t>(units * 3), &length, text.data(),
                           static_cast<int32_t>(units), 0xFFFD, &substitutions, &status);
        // The buffer is always large enough and U+FFFD always encodable.
        out.resize(at + (U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0));
        substituted += static_cast<std::size_t>(substitutions);
        text.remove_prefix(units);
    }
    if (replaced != nullptr) {
        *replaced = substituted;
    }
    return out;
}

std::optional<std::size_t> FromUtf8(std::string_view bytes, std::u16string& out) {
    // Never more units than bytes: size once, write through a cursor, trim at the end.
    out.assign(bytes.size(), u'\0');
    char16_t* const begin = out.data();
    char16_t* w = begin;
    const auto finish = [&] { out.resize(static_cast<std::size_t>(w - begin)); };
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            *w++ = lead;
            ++i;
            continue;
        }
        // Sequence length and the allowed range of the second byte, which
        // rules out overlong forms, surrogates and values above U+10FFFF.
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        std::uint32_t cp = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            cp = lead & 0x1FU;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            cp = lead & 0x0FU;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            cp = lead & 0x07U;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            finish();
            return i;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = i + k < n ? static_cast<unsigned char>(bytes[i + k]) : 0;  // 0: truncated
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) {
                finish();
                return i;
            }
            cp = (cp << 6) | (next & 0x3FU);
        }
        // A valid scalar value here (never 0), so the standard units.
        w = detail::EncodeCodePointUTF16(cp, w);
        i += length;
    }
    finish();
    return std::nullopt;
}

}  // namespace tarvel
