#include "PlainHexList.h"

#include <algorithm>
#include <bit>

#include "Cpu.h"

#if defined(TARVEL_X86_DISPATCH)
#include <immintrin.h>
#endif

namespace tarvel::detail {

namespace {

enum ByteClass : unsigned char { kOther = 0, kDelimiter = 1, kDollar = 2, kHex = 4 };

constexpr auto kByteClasses = [] {
    std::array<unsigned char, 256> classes{};
    classes['#'] = kDelimiter;
    classes['$'] = kDollar;
    for (const char c : std::string_view("0123456789ABCDEFabcdef")) {
        classes[static_cast<unsigned char>(c)] = kHex;
    }
    return classes;
}();

}  // namespace

ByteClasses ClassifyBytesPortable(const char* block) noexcept {
    ByteClasses masks{0, 0, 0};
    for (std::size_t i = 0; i < kPlainBlock; ++i) {
        const unsigned c = kByteClasses[static_cast<unsigned char>(block[i])];
        masks.delimiter |= std::uint64_t{(c & kDelimiter) != 0} << i;
        masks.dollar |= std::uint64_t{(c & kDollar) != 0} << i;
        masks.hex |= std::uint64_t{(c & kHex) != 0} << i;
    }
    return masks;
}

#if defined(TARVEL_X86_DISPATCH)
namespace {

[[gnu::target("avx2")]] inline std::uint64_t Bits(__m256i m) noexcept {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(m));
}

// ClassifyBytes in two 32-byte halves.
[[gnu::target("avx2")]] inline ByteClasses ClassifyBytesAvx2(const char* block) noexcept {
    ByteClasses masks{0, 0, 0};
    for (std::size_t i = 0; i < kPlainBlock; i += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + i));
        // An unsigned range test: x - low == min(x - low, span).
        const __m256i digit = _mm256_sub_epi8(x, _mm256_set1_epi8('0'));
        const __m256i letter = _mm256_sub_epi8(_mm256_or_si256(x, _mm256_set1_epi8(0x20)), _mm256_set1_epi8('a'));
        const __m256i hex = _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_min_epu8(digit, _mm256_set1_epi8(9)), digit),
                                            _mm256_cmpeq_epi8(_mm256_min_epu8(letter, _mm256_set1_epi8(5)), letter));
        masks.delimiter |= Bits(_mm256_cmpeq_epi8(x, _mm256_set1_epi8('#'))) << i;
        masks.dollar |= Bits(_mm256_cmpeq_epi8(x, _mm256_set1_epi8('$'))) << i;
        masks.hex |= Bits(hex) << i;
    }
    return masks;
}

struct Avx2Classes {
    [[gnu::target("avx2")]] ByteClasses operator()(const char* block) const noexcept {
        return ClassifyBytesAvx2(block);
    }
};

[[gnu::target("avx2")]] bool IsPlainHexListAvx2(std::string_view list) noexcept {
    return CheckPlainHexList(list, Avx2Classes{});
}

// The values of the items whose digits start the four 64-bit lanes of
// `words`, each lane the eight bytes after a "$", in the low 32 bits of
// their lanes. The digits run to the first "#" of a lane (a lane of eight
// digits has none); they are moved to its top, leading zeros below, and
// their values joined in pairs, quads and halves by multiply-adds.
[[gnu::target("avx2,bmi,bmi2")]] inline __m256i FourValues(__m256i words) noexcept {
    const __m256i hash = _mm256_cmpeq_epi8(words, _mm256_set1_epi8('#'));
    // Every byte from a lane's first "#" on.
    __m256i after = _mm256_or_si256(hash, _mm256_slli_epi64(hash, 8));
    after = _mm256_or_si256(after, _mm256_slli_epi64(after, 16));
    after = _mm256_or_si256(after, _mm256_slli_epi64(after, 32));
    const __m256i digits = _mm256_sad_epu8(_mm256_andnot_si256(after, _mm256_set1_epi8(1)), _mm256_setzero_si256());
    const __m256i shift = _mm256_sub_epi64(_mm256_set1_epi64x(64), _mm256_slli_epi64(digits, 3));
    // A digit's value: its low nibble, plus 9 for a letter (bit 6 set).
    const __m256i letter = _mm256_and_si256(_mm256_srli_epi16(words, 6), _mm256_set1_epi8(1));
    __m256i v = _mm256_add_epi8(_mm256_and_si256(words, _mm256_set1_epi8(0x0F)),
                                _mm256_add_epi8(letter, _mm256_slli_epi16(letter, 3)));
    v = _mm256_sllv_epi64(v, shift);
    v = _mm256_maddubs_epi16(v, _mm256_set1_epi16(0x0110));   // 16 * first + second
    v = _mm256_madd_epi16(v, _mm256_set1_epi32(0x00010100));  // 256 * first + second
    v = _mm256_or_si256(_mm256_slli_epi64(v, 16), _mm256_srli_epi64(v, 32));
    return _mm256_and_si256(v, _mm256_set1_epi64x(0xFFFFFFFF));
}

// The eight bytes after the lowest "$" of `dollars`, in a block at `block`,
// which loses that "$". With none left, those after the block's end.
[[gnu::target("avx2,bmi,bmi2")]] inline std::int64_t NextWord(const char* block, std::uint64_t& dollars) noexcept {
    std::int64_t word = 0;
    std::memcpy(&word, block + _tzcnt_u64(dollars) + 1, sizeof word);
    dollars = _blsr_u64(dollars);
    return word;
}

// How four lanes of units are packed: for each mask of lanes with two
// units (bits 0-3) and of lanes with any (bits 4-7), the shuffle that moves
// the units of the lanes, two 16-bit halves of a 32-bit one each, together
// (-1: nothing), and how many there are.
struct UnitPacking {
    std::array<std::array<signed char, 16>, 256> shuffles;
    std::array<unsigned char, 256> counts;
};

constexpr UnitPacking kUnitPacking = [] {
    UnitPacking packing{};
    for (unsigned key = 0; key < 256; ++key) {
        auto& shuffle = packing.shuffles[key];
        shuffle.fill(-1);
        std::size_t n = 0;
        for (unsigned lane = 0; lane < 4; ++lane) {
            const bool two = ((key >> lane) & 1U) != 0;
            const bool any = ((key >> (4 + lane)) & 1U) != 0;
            for (unsigned unit = 0; any && unit < (two ? 2U : 1U); ++unit, ++n) {
                shuffle[2 * n] = static_cast<signed char>(4 * lane + 2 * unit);
                shuffle[2 * n + 1] = static_cast<signed char>(4 * lane + 2 * unit + 1);
            }
        }
        packing.counts[key] = static_cast<unsigned char>(n);
    }
    return packing;
}();

}  // namespace

[[gnu::target("avx2,bmi,bmi2")]] const char* PlainHexToUnitsAvx2(const char* p, const char* end, char16_t*& out,
                                                                 const char16_t* limit) noexcept {
    constexpr auto kLeft = static_cast<std::ptrdiff_t>(kPlainAvx2Left);
    char16_t* at = out;
    const __m256i dollar = _mm256_set1_epi8('$');
    const __m256i lows = _mm256_setr_epi32(0, 2, 4, 6, 0, 0, 0, 0);
    for (; end - p >= kLeft && limit - at >= 64; p += kPlainBlock) {
        const auto low = static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), dollar)));
        const auto high = static_cast<std::uint32_t>(_mm256_movemask_epi8(
            _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32)), dollar)));
        std::uint64_t dollars = low | (std::uint64_t{high} << 32);
        while (dollars != 0) {
            // Four items, or the rest of the block's: a lane past the last
            // (at p + 64, which the margin lets be read) writes nothing.
            const unsigned count = std::min(4U, static_cast<unsigned>(std::popcount(dollars)));
            // Each word in a register of its own: through memory, four
            // narrow stores and one wide load stall.
            const std::int64_t w0 = NextWord(p, dollars);
            const std::int64_t w1 = NextWord(p, dollars);
            const std::int64_t w2 = NextWord(p, dollars);
            const std::int64_t w3 = NextWord(p, dollars);
            const __m256i values = FourValues(_mm256_set_epi64x(w3, w2, w1, w0));
            // Two units (high, low) above U+FFFF, else the value's one.
            const __m256i supplementary = _mm256_cmpgt_epi64(values, _mm256_set1_epi64x(0xFFFF));
            const __m256i w = _mm256_sub_epi64(values, _mm256_set1_epi64x(0x10000));
            const __m256i highUnit = _mm256_and_si256(
                _mm256_or_si256(_mm256_srli_epi64(w, 10), _mm256_set1_epi64x(0xD800)), _mm256_set1_epi64x(0xFFFF));
            const __m256i lowUnit =
                _mm256_or_si256(_mm256_and_si256(w, _mm256_set1_epi64x(0x3FF)), _mm256_set1_epi64x(0xDC00));
            const __m256i pair = _mm256_or_si256(highUnit, _mm256_slli_epi64(lowUnit, 16));
            const __m256i units = _mm256_blendv_epi8(values, pair, supplementary);
            const unsigned present = (1U << count) - 1;
            const auto twos = static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(supplementary)));
            const auto zeros = static_cast<unsigned>(
                _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(values, _mm256_setzero_si256()))));
            const unsigned key = (twos & present) | ((~zeros & present) << 4);
            const __m128i packed = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(units, lows));
            const __m128i shuffle =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(kUnitPacking.shuffles[key].data()));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at),
                             _mm_shuffle_epi8(packed, shuffle));  // room: 64 units a block
            at += kUnitPacking.counts[key];
        }
    }
    out = at;
    return p;
}
#else
const char* PlainHexToUnitsAvx2(const char* p, const char*, char16_t*&, const char16_t*) noexcept { return p; }
#endif

bool IsPlainHexList(std::string_view list) noexcept {
#if defined(TARVEL_X86_DISPATCH)
    if (HasAvx2()) {
        return IsPlainHexListAvx2(list);
    }
#endif
    return CheckPlainHexList(list, &ClassifyBytes);
}

}  // namespace tarvel::detail
