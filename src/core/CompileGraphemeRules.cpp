// Build step: compiles the grapheme break rules into ICU's binary form, which
// the core links in, so that no run of the program compiles them (that takes
// milliseconds and, with little memory, can fail as if the rules were wrong).
// Usage: tarvel_compile_grapheme_rules OUTPUT
#include <unicode/parseerr.h>
#include <unicode/rbbi.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "GraphemeRulesText.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: tarvel_compile_grapheme_rules OUTPUT\n", stderr);
        return 2;
    }
    UParseError where{};
    UErrorCode status = U_ZERO_ERROR;
    icu::RuleBasedBreakIterator iterator(tarvel::detail::GraphemeRulesText(), where, status);
    if (U_FAILURE(status)) {
        std::fprintf(stderr, "tarvel_compile_grapheme_rules: %s at rule line %d, offset %d\n", u_errorName(status),
                     where.line, where.offset);
        return 1;
    }
    uint32_t length = 0;
    const uint8_t* rules = iterator.getBinaryRules(length);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(rules), static_cast<std::streamsize>(length));
    out.close();
    if (!out) {
        std::fprintf(stderr, "tarvel_compile_grapheme_rules: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
