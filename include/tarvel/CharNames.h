// Unicode character names, from ICU.
#pragma once

#include <string>

namespace tarvel {

/// The Unicode name of the code point `c` ("WOMENS SYMBOL" for U+1F6BA), in
/// the Unicode version of the ICU that the program runs with. A code point
/// without a name gets ICU's extended label: "<control-000A>",
/// "<private-use-E000>", "<lead surrogate-D800>", "<unassigned-50000>".
/// Values above U+10FFFF, which are no code points, give an empty text.
std::string CharName(char32_t c);

/// "U+0041", "U+1F6BA": "U+" and at least four upper-case hexadecimal digits.
std::string CodePointLabel(char32_t c);

}  // namespace tarvel
