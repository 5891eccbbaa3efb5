#include "Utf8.h"

#include <cstddef>
#include <cstdint>

#include "KelmarUtils.h"
#include "Utf16.h"

namespace tarvel {

namespace {

void AppendCodePoint(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string ToUtf8(std::u16string_view text, std::size_t* replaced) {
    std::size_t replacements = 0;
    std::string out;
    out.reserve(text.size());
    ForEachCodePoint(text, [&](char32_t c) {
        // What is left of the surrogates after pairing is unpaired.
        const bool unpaired = c >= 0xD800 && c <= 0xDFFF;
        AppendCodePoint(out, unpaired ? 0xFFFD : c);
        replacements += unpaired ? 1 : 0;
    });
    if (replaced != nullptr) {
        *replaced = replacements;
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
