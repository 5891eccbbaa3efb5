#include "KelmarUtils.h"

namespace tarvel {

std::u16string UCS4StringToUTF16(const UCS4String& s) {
    return UCS4StringToUTF16(std::span<const UCS4Char>(s));
}

std::u16string UCS4StringToUTF16(std::span<const UCS4Char> s) {
    std::u16string result;
    AppendUCS4StringToUTF16(s, result);
    return result;
}

std::u16string CodePointToUTF16(UCS4Char c) {
    std::u16string result;
    AppendCodePointToUTF16(c, result);
    return result;
}

}  // namespace tarvel
