// Fuzzes the reading of the notations with arbitrary bytes. Checks: nothing
// but ENotationError (and the list's EConvertError) escapes a reading; the
// mixed reading fails only for bytes that are not UTF-8, at the offset that
// FromUtf8 names; the breaks of a reading lie inside its text, in order,
// each between a high and a low surrogate; and the bytes as a UTF-16 text
// (two bytes a unit), written in every format, read back as that text but
// for what the format writes as U+FFFD.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "ReadBack.h"
#include "tarvel/CodePointList.h"
#include "tarvel/Formats.h"
#include "tarvel/Notations.h"
#include "tarvel/Utf8.h"

namespace {

void CheckBreaks(const tarvel::ReadText& read) {
    std::size_t before = 0;
    for (const std::size_t at : read.breaks) {
        CHECK(at > before && at < read.text.size());
        CHECK(U16_IS_LEAD(read.text[at - 1]) && U16_IS_TRAIL(read.text[at]));
        before = at;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    tarvel::ReadText read;
    for (const tarvel::Format& format : tarvel::AllFormats()) {
        try {
            tarvel::ReadNotation(format.reading, bytes, read);
            CheckBreaks(read);
        } catch (const tarvel::ENotationError& e) {
            CHECK(e.offset() <= size && !e.fault().empty());
        } catch (const tarvel::EConvertError&) {
            CHECK(format.reading == tarvel::Reading::kListing);
        }
    }
    std::u16string decoded;
    const auto bad = tarvel::FromUtf8(bytes, decoded);
    try {
        tarvel::ReadMixed(bytes, read);
        CHECK(!bad && read.breaks.empty());
    } catch (const tarvel::ENotationError& e) {
        CHECK(bad && e.offset() == *bad);
    }

    std::u16string text(size / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }
    for (const tarvel::Format& format : tarvel::AllFormats()) {
        tarvel::ReadNotation(format.reading, tarvel::RenderFormat(format, text), read);
        CHECK(read.text == tarvel::ReadBackAs(format, text));
        CHECK(read.breaks.empty());
    }
    return 0;
}
