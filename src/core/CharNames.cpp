#include "tarvel/CharNames.h"

#include <unicode/uchar.h>

#include <array>
#include <cstdint>

namespace tarvel {

namespace {

std::string NameOfKind(char32_t c, UCharNameChoice choice) {
    // The longest Unicode name has 88 characters; a longer one would come
    // back as U_BUFFER_OVERFLOW_ERROR and be retried at its real length.
    std::array<char, 128> buffer{};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        u_charName(static_cast<UChar32>(c), choice, buffer.data(), static_cast<int32_t>(buffer.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        std::string name(static_cast<std::size_t>(length) + 1, '\0');
        status = U_ZERO_ERROR;
        u_charName(static_cast<UChar32>(c), choice, name.data(), length + 1, &status);
        name.resize(static_cast<std::size_t>(length));
        return U_SUCCESS(status) != 0 ? name : std::string();
    }
    return U_SUCCESS(status) != 0 ? std::string(buffer.data(), static_cast<std::size_t>(length)) : std::string();
}

}  // namespace

std::string CharName(char32_t c) {
    if (c > 0x10FFFF) {
        return {};
    }
    // ICU unpacks each name from compressed groups; a text repeats its
    // letters, so each thread keeps the names it looked up last.
    struct Slot {
        char32_t c = 0xFFFFFFFF;
        std::string name;
    };
    thread_local std::array<Slot, 64> tSlots;
    Slot& slot = tSlots[c % tSlots.size()];
    if (slot.c != c) {
        std::string name = NameOfKind(c, U_UNICODE_CHAR_NAME);
        slot.name = name.empty() ? NameOfKind(c, U_EXTENDED_CHAR_NAME) : std::move(name);
        slot.c = c;
    }
    return slot.name;
}

std::string CodePointLabel(char32_t c) {
    // By hand rather than with snprintf, which took a quarter of naming a
    // long text character by character.
    std::size_t digits = 4;
    while (digits < 8 && (static_cast<std::uint32_t>(c) >> (4 * digits)) != 0) {
        ++digits;
    }
    std::string label(2 + digits, '0');
    label[0] = 'U';
    label[1] = '+';
    for (std::size_t i = 0; i < digits; ++i) {
        label[2 + digits - 1 - i] = "0123456789ABCDEF"[(static_cast<std::uint32_t>(c) >> (4 * i)) & 0xFU];
    }
    return label;
}

}  // namespace tarvel
