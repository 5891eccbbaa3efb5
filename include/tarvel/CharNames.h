// Unicode character names, from ICU.
#pragma once

#include <string>

namespace tarvel {

/// The Unicode name of the code point `c` ("WOMENS SYMBOL" for U+1F6BA,
/// "HANGUL SYLLABLE GA" for U+AC00), in the Unicode version of the ICU that
/// the program runs with: the Name property as published, not a corrected
/// alias. A code point without a name gets ICU's extended label, a category
/// and four to six hexadecimal digits in angle brackets: "<control-000A>",
/// "<private use area-E000>", "<lead surrogate-D800>",
/// "<trail surrogate-DFFF>", "<noncharacter-FFFF>", "<unassigned-50000>".
/// Values above U+10FFFF, which are no code points, give an empty text.
std::string CharName(char32_t c);

/// "U+0041", "U+1F6BA": "U+" and at least four upper-case hexadecimal digits.
std::string CodePointLabel(char32_t c);

}  // namespace tarvel
