#include "NonspacingMarks.h"

#include <algorithm>
#include <iterator>

namespace tarvel {

namespace {

struct Range {
    char16_t first;
    char16_t last;
};

constexpr Range kMarks[] = {
#include "NonspacingMarks52.inc"
};

static_assert(std::size(kMarks) == 179, "regenerate the table with tools/gen-nonspacing-marks.js");

}  // namespace

bool IsNonspacingMark52(char16_t u) noexcept {
    if (u < kMarks[0].first) {
        return false;  // all of ASCII and Latin-1: the common case after a "#"
    }
    // First range whose last unit is not below u; u is a mark when it starts there.
    const auto* it = std::lower_bound(std::begin(kMarks), std::end(kMarks), u,
                                      [](const Range& r, char16_t v) { return r.last < v; });
    return it != std::end(kMarks) && it->first <= u;
}

}  // namespace tarvel
