// Text read back from the notations of tarvel/Formats.h: "\uD83D\uDE00" as
// JSON reads it, "%F0%9F%98%80" as a URL does, "&#x1F1EF;&#x1F1F5;" as HTML,
// and a mixed text in which escapes of any of them stand among plain text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tarvel/Error.h"
#include "tarvel/Formats.h"

namespace tarvel {

/// Raised for input that is not valid in the notation it is read in. The
/// message is "<fault> at byte offset <offset>".
class ENotationError : public Error {
public:
    ENotationError(std::size_t offset, const std::string& fault);
    /// The byte offset in the input at which the fault starts.
    std::size_t offset() const noexcept { return offset_; }
    /// What is wrong, in English and printable ASCII (a control character
    /// is named "U+001B"): "\u without four hexadecimal digits".
    const std::string& fault() const noexcept { return fault_; }

private:
    std::size_t offset_;
    std::string fault_;
};

/// A text read back. UTF-16 cannot tell two unpaired surrogates side by side
/// from a pair; where a notation holds code points (Python, Perl, "U+"),
/// "\uD83D\uDE00" is two unpaired surrogates all the same: `breaks` holds
/// each offset in `text` at which a low surrogate does not pair with the
/// high one before it, in increasing order.
struct ReadText {
    std::u16string text;
    std::vector<std::size_t> breaks;
};

/// Reads `input`, UTF-8, as the notation `reading` reads it, into `out`
/// (replaced). For a language, `input` is what stands inside one of its
/// string literals (a CSS string, an HTML or XML text or attribute, a URL
/// path): escapes are decoded as the language decodes them and anything
/// else is taken as it is. JSON, JavaScript, Java and C# build strings of
/// UTF-16 units, so "\uD83D\uDE00" is one pair; C and C++ strings are bytes
/// that must form UTF-8. A plain notation (utf16, u+, utf32, decimal, utf8)
/// is its items separated by spaces, tabs or commas. Reading::kListing is
/// the code point list, read as CodePointListToText does (throws its
/// EConvertError). Throws ENotationError for input that the notation does
/// not allow: an incomplete or unknown escape, one above U+10FFFF, a
/// character that the language can't hold, bytes that are not UTF-8.
void ReadNotation(Reading reading, std::string_view input, ReadText& out);

/// Reads a mixed text, UTF-8: every escape of any of the notations is
/// decoded, and anything else, an incomplete escape included, is kept as
/// text. Escapes of UTF-16 units and of code points alike pair, so `breaks`
/// stays empty. Throws ENotationError only when `input` is not UTF-8.
void ReadMixed(std::string_view input, ReadText& out);

}  // namespace tarvel
