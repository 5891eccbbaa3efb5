// Small helpers that make UTF-16 test expectations readable.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tarvel {

/// Builds a text from explicit code unit values (lone surrogates, U+0000).
inline std::u16string Units(std::initializer_list<unsigned> units) {
    std::u16string s;
    for (const unsigned u : units) {
        s += static_cast<char16_t>(u);
    }
    return s;
}

/// Shows a text as its code units, "D83D DEBA", so that failures are legible.
inline std::string Hex(std::u16string_view s) {
    std::string out;
    char buf[8];
    for (const char16_t u : s) {
        std::snprintf(buf, sizeof buf, out.empty() ? "%04X" : " %04X", static_cast<unsigned>(u));
        out += buf;
    }
    return out;
}

}  // namespace tarvel
