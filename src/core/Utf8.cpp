#include "tarvel/Utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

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

bool IsAscii(std::string_view bytes) noexcept {
    // No early exit: lines are mostly ASCII. Four words at a time, each
    // OR-ed into a register of its own, so that the loads do not wait on
    // one another.
    constexpr std::uint64_t kHighBits = 0x8080808080808080U;
    const auto word = [&bytes](std::size_t at) {
        std::uint64_t w = 0;
        std::memcpy(&w, bytes.data() + at, sizeof w);
        return w;
    };
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    std::uint64_t c = 0;
    std::uint64_t d = 0;
    std::size_t i = 0;
    for (; bytes.size() - i >= 32; i += 32) {
        a |= word(i);
        b |= word(i + 8);
        c |= word(i + 16);
        d |= word(i + 24);
    }
    for (; i < bytes.size(); ++i) {
        a |= static_cast<unsigned char>(bytes[i]);
    }
    return ((a | b | c | d) & kHighBits) == 0;
}

std::optional<std::size_t> FromUtf8(std::string_view bytes, std::u16string& out) {
    // Never more units than bytes: size once, write through a cursor, trim at the end.
    out.assign(bytes.size(), u'\0');
    const auto* const s = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::size_t n = bytes.size();
    char16_t* const units = out.data();
    std::size_t written = 0;
    std::size_t i = 0;
    while (i < n) {
        // ASCII, the most of any list, needs no decoder.
        if (s[i] < 0x80) {
            units[written++] = s[i++];
            continue;
        }
        const std::size_t at = i;
        UChar32 c = 0;
        // Strict: no overlong forms, surrogates or values above U+10FFFF,
        // and no truncated sequence.
        U8_NEXT(s, i, n, c);
        if (c < 0) {
            out.resize(written);
            return at;
        }
        U16_APPEND_UNSAFE(units, written, c);
    }
    out.resize(written);
    return std::nullopt;
}

}  // namespace tarvel
