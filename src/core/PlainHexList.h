// The plain-hex form of a byte list, read fast: items that are empty or "$" and
// one to eight hexadecimal digits ("#$1F6BA#$1F6AB"). Such items are always
// valid, and their values need none of the general reader's cases. Internal
// to the core.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "tarvel/KelmarUtils.h"

namespace tarvel::detail {

/// Bytes read at a time.
inline constexpr std::size_t kPlainBlock = 64;

/// The classes of 64 bytes as masks, bit i for byte i.
struct ByteClasses {
    std::uint64_t delimiter;  // "#"
    std::uint64_t dollar;     // "$"
    std::uint64_t hex;        // 0-9, A-F, a-f
};

/// Classifies the 64 bytes at `block` a byte at a time: for machines without
/// vector instructions, and to test ClassifyBytes by.
ByteClasses ClassifyBytesPortable(const char* block) noexcept;

/// Classifies the 64 bytes at `block`, with SSE2 where the machine has it.
/// (PlainHexList.cpp has an AVX2 form for the check.)
[[gnu::always_inline]] inline ByteClasses ClassifyBytes(const char* block) noexcept {
#if defined(__SSE2__)
    const __m128i zero = _mm_set1_epi8('0');
    const __m128i nine = _mm_set1_epi8(9);
    const __m128i lower = _mm_set1_epi8(0x20);
    const __m128i a = _mm_set1_epi8('a');
    const __m128i five = _mm_set1_epi8(5);
    ByteClasses masks{0, 0, 0};
#pragma GCC unroll 4
    for (std::size_t i = 0; i < kPlainBlock; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + i));
        // An unsigned range test: x - low == min(x - low, span).
        const __m128i digit = _mm_sub_epi8(x, zero);
        const __m128i letter = _mm_sub_epi8(_mm_or_si128(x, lower), a);
        const __m128i hex = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(digit, nine), digit),
                                         _mm_cmpeq_epi8(_mm_min_epu8(letter, five), letter));
        const auto bits = [](__m128i m) { return static_cast<std::uint64_t>(_mm_movemask_epi8(m)) & 0xFFFF; };
        masks.delimiter |= bits(_mm_cmpeq_epi8(x, _mm_set1_epi8('#'))) << i;
        masks.dollar |= bits(_mm_cmpeq_epi8(x, _mm_set1_epi8('$'))) << i;
        masks.hex |= bits(hex) << i;
    }
    return masks;
#else
    return ClassifyBytesPortable(block);
#endif
}

/// Checks a list block by block, each against the one before it: every byte
/// is "#", "$" or a digit; every "$" starts an item and is followed by a
/// digit; every digit follows "$" or a digit; no nine digits in a row. The
/// list reads as if a "#" came before it.
class PlainHexCheck {
public:
    /// Checks the next block's classes; `present` has a bit for each byte
    /// that belongs to the list (all but the padding of the last block).
    [[gnu::always_inline]] bool Block(const ByteClasses& m, std::uint64_t present) noexcept {
        const auto after = [](std::uint64_t bits, std::uint64_t before, int k) {
            return (bits << k) | (before >> (64 - k));
        };
        const std::uint64_t afterDelimiter = after(m.delimiter, delimiter_, 1);
        const std::uint64_t afterDollar = after(m.dollar, dollar_, 1);
        const std::uint64_t afterHex = after(m.hex, hex_, 1);
        // Runs of 2, 4, 8 and 9 digits, by where they end.
        const std::uint64_t two = m.hex & afterHex;
        const std::uint64_t four = two & after(two, two_, 2);
        const std::uint64_t eight = four & after(four, four_, 4);
        const std::uint64_t nine = eight & after(m.hex, hex_, 8);
        const std::uint64_t bad = (present & ~(m.delimiter | m.dollar | m.hex)) | (m.dollar & ~afterDelimiter) |
                                  (afterDollar & ~m.hex) | (m.hex & ~afterHex & ~afterDollar) | nine;
        delimiter_ = m.delimiter;
        dollar_ = m.dollar;
        hex_ = m.hex;
        two_ = two;
        four_ = four;
        return bad == 0;
    }

private:
    std::uint64_t delimiter_ = std::uint64_t{1} << 63;
    std::uint64_t dollar_ = 0;
    std::uint64_t hex_ = 0;
    std::uint64_t two_ = 0;
    std::uint64_t four_ = 0;
};

/// The value of the item whose "$" is at `dollar`, in a checked list that
/// ends at `end`. The digits are read as one
/// 64-bit word: their number is where the next "#" is, and the value is put
/// together from the nibbles in three steps, without a branch per digit.
[[gnu::always_inline]] inline UCS4Char PlainHexValue(const char* dollar, const char* end) noexcept {
    constexpr std::uint64_t kOnes = 0x0101010101010101U;
    std::uint64_t word = 0;
    if (end - dollar > 8) [[likely]] {
        std::memcpy(&word, dollar + 1, sizeof word);
    } else {
        word = kOnes * '#';  // the end of the list reads as a "#"
        std::memcpy(&word, dollar + 1, static_cast<std::size_t>(end - dollar - 1));
    }
    if constexpr (std::endian::native == std::endian::big) {
        word = __builtin_bswap64(word);
    }
    // Bytes equal to "#" become zero; the lowest zero byte found is exact.
    const std::uint64_t hashes = word ^ (kOnes * '#');
    const std::uint64_t zeros = (hashes - kOnes) & ~hashes & (kOnes << 7);
    const int digits = zeros == 0 ? 8 : std::countr_zero(zeros) / 8;
    // A digit's value is its low nibble, plus 9 for a letter (bit 6).
    std::uint64_t v = (word & (kOnes * 0x0F)) + ((word >> 6) & kOnes) * 9;
    // The first digit moves to the byte of its weight, leading zeros below;
    // the bytes after the digits move out.
    v <<= 8 * (8 - digits);
    v = ((v << 4) | (v >> 8)) & 0x00FF00FF00FF00FFU;
    v = ((v << 8) | (v >> 16)) & 0x0000FFFF0000FFFFU;
    v = ((v << 16) | (v >> 32)) & 0x00000000FFFFFFFFU;
    return static_cast<UCS4Char>(v);
}

/// Calls `onValue` for the item of each "$" in `dollars`, the mask of the
/// block at `block` of a checked list.
template <class OnValue>
[[gnu::always_inline]] inline void ReadBlockValues(std::uint64_t dollars, const char* block, const char* end,
                                                   OnValue& onValue) {
    for (; dollars != 0; dollars &= dollars - 1) {
        onValue(PlainHexValue(block + std::countr_zero(dollars), end));
    }
}

/// True when every item of `list` is of the plain-hex form: the check of
/// IsPlainHexList, its 64-byte blocks classified by `classify`
/// (ClassifyBytes, or a form of it for other instructions).
template <class Classify>
[[gnu::always_inline]] inline bool CheckPlainHexList(std::string_view list, Classify classify) {
    const char* const end = list.data() + list.size();
    PlainHexCheck check;
    const char* p = list.data();
    for (; end - p >= static_cast<std::ptrdiff_t>(kPlainBlock); p += kPlainBlock) {
        if (!check.Block(classify(p), ~std::uint64_t{0})) [[unlikely]] {
            return false;
        }
    }
    // The rest, padded with bytes of no class that do not count; always
    // checked, as it also tells whether a last "$" has a digit after it.
    const auto left = static_cast<std::size_t>(end - p);
    std::array<char, kPlainBlock> tail{};
    if (left > 0) {
        std::memcpy(tail.data(), p, left);  // an empty view may have no data at all
    }
    return check.Block(classify(tail.data()), (std::uint64_t{1} << left) - 1);
}

/// The "$" of the 64 bytes at `block`, bit i for byte i.
[[gnu::always_inline]] inline std::uint64_t DollarMask(const char* block) noexcept {
#if defined(__SSE2__)
    const __m128i dollar = _mm_set1_epi8('$');
    std::uint64_t mask = 0;
#pragma GCC unroll 4
    for (std::size_t i = 0; i < kPlainBlock; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + i));
        mask |= (static_cast<std::uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, dollar))) & 0xFFFF) << i;
    }
    return mask;
#else
    return ClassifyBytesPortable(block).dollar;
#endif
}

/// Calls `onValue(UCS4Char)` for every non-empty item of `list`, which must
/// be of the plain-hex form throughout (IsPlainHexList): only the "$" are
/// looked for, a block at a time.
template <class OnValue>
[[gnu::always_inline]] inline void ReadCheckedPlainHexList(std::string_view list, OnValue&& onValue) {
    const char* const end = list.data() + list.size();
    const char* p = list.data();
    for (; end - p >= static_cast<std::ptrdiff_t>(kPlainBlock); p += kPlainBlock) {
        ReadBlockValues(DollarMask(p), p, end, onValue);
    }
    std::array<char, kPlainBlock> tail{};
    if (end != p) {
        std::memcpy(tail.data(), p, static_cast<std::size_t>(end - p));
    }
    ReadBlockValues(DollarMask(tail.data()), p, end, onValue);
}

/// Bytes of list PlainHexToUnitsAvx2 needs left: a block, and the digits of
/// its last item.
inline constexpr std::size_t kPlainAvx2Left = 80;

/// Writes the UTF-16 units of the items of a checked list of the plain-hex form
/// from `p` on, four items at a time with AVX2 (HasAvx2 only), 64 bytes of
/// the list at a time, while kPlainAvx2Left bytes are left before `end` and
/// `out` has room for 64 more units before `limit`. Returns where it
/// stopped: everything from there is left to ReadCheckedPlainHexList.
const char* PlainHexToUnitsAvx2(const char* p, const char* end, char16_t*& out, const char16_t* limit) noexcept;

/// True when every item of `list` is empty or of the plain-hex form; false for
/// anything else, U+0000 included, which the general reader then handles.
/// Reads 64 bytes at a time, with AVX2 where the processor has it.
bool IsPlainHexList(std::string_view list) noexcept;

}  // namespace tarvel::detail
