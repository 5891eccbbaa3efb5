// The rules of extended grapheme clusters as text, in ICU's rule syntax.
#pragma once

#include <unicode/unistr.h>

#include <iterator>

namespace tarvel::detail {

/// Unicode 17.0's rules, with every set written out: ICU 72's own character
/// rules and property data are Unicode 15.0's.
inline icu::UnicodeString GraphemeRulesText() {
    static constexpr char16_t kRules[] = u""
#include "GraphemeRules.inc"
        ;
    return {kRules, static_cast<int32_t>(std::size(kRules) - 1)};
}

}  // namespace tarvel::detail
