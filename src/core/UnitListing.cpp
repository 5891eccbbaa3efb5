#include "UnitListing.h"

#include "Cpu.h"

#if defined(TARVEL_X86_DISPATCH)
#include <tmmintrin.h>
#endif

namespace tarvel::detail {

#if defined(TARVEL_X86_DISPATCH)
namespace {

// The groups of four units from the digits of their bytes: after the unpack
// in WriteUnitListingSsse3, unit k holds them in the order low byte, high
// byte (4k..4k+3 = h1 h0 h3 h2), and its group is "#$" h3 h2 h1 h0. Index -1
// gives a zero for the mark to fill.
[[gnu::target("ssse3")]] inline void WriteFourGroups(__m128i digits, char* at) noexcept {
    const __m128i first = _mm_setr_epi8(-1, -1, 2, 3, 0, 1, -1, -1, 6, 7, 4, 5, -1, -1, 10, 11);
    const __m128i second = _mm_setr_epi8(8, 9, -1, -1, 14, 15, 12, 13, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i firstMarks = _mm_setr_epi8('#', '$', 0, 0, 0, 0, '#', '$', 0, 0, 0, 0, '#', '$', 0, 0);
    const __m128i secondMarks = _mm_setr_epi8(0, 0, '#', '$', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_or_si128(_mm_shuffle_epi8(digits, first), firstMarks));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at + 16), _mm_or_si128(_mm_shuffle_epi8(digits, second), secondMarks));
}

}  // namespace

[[gnu::target("ssse3")]] char* WriteUnitListingSsse3(std::u16string_view text, char* out) noexcept {
    const __m128i table = _mm_setr_epi8('0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F');
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const char16_t* u = text.data();
    std::size_t n = text.size();
    for (; n >= 8; n -= 8, u += 8, out += 8 * kListedUnitSize) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u));
        const __m128i high = _mm_shuffle_epi8(table, _mm_and_si128(_mm_srli_epi16(x, 4), nibble));
        const __m128i low = _mm_shuffle_epi8(table, _mm_and_si128(x, nibble));
        WriteFourGroups(_mm_unpacklo_epi8(high, low), out);
        WriteFourGroups(_mm_unpackhi_epi8(high, low), out + 4 * kListedUnitSize);
    }
    return WriteUnitListingPortable(std::u16string_view(u, n), out);
}

char* WriteUnitListing(std::u16string_view text, char* out) noexcept {
    return HasSsse3() ? WriteUnitListingSsse3(text, out) : WriteUnitListingPortable(text, out);
}
#else
char* WriteUnitListingSsse3(std::u16string_view text, char* out) noexcept {
    return WriteUnitListingPortable(text, out);
}

char* WriteUnitListing(std::u16string_view text, char* out) noexcept { return WriteUnitListingPortable(text, out); }
#endif

}  // namespace tarvel::detail
