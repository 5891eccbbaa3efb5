// KelmarUtils, a design name kept as it is: code point to UTF-16 conversion.
#include "tarvel/KelmarUtils.h"

#include <iterator>

#include "EncodeUtf16.h"

namespace tarvel {

std::u16string UCS4StringToUTF16(const UCS4String& s) { return UCS4StringToUTF16(std::span<const UCS4Char>(s)); }

std::u16string UCS4StringToUTF16(std::span<const UCS4Char> s) {
    std::u16string result;
    detail::EncodeUTF16(s, std::back_inserter(result));
    return result;
}

std::u16string CodePointToUTF16(UCS4Char c) {
    std::u16string result;
    detail::EncodeCodePointUTF16(c, std::back_inserter(result));
    return result;
}

}  // namespace tarvel
