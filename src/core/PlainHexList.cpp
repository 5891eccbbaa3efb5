#include "PlainHexList.h"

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

}  // namespace tarvel::detail
