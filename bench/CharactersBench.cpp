// Characters of long and hostile texts, and the names of many characters.
// Every walk should scale linearly (the Complexity rows say oN).
#include <benchmark/benchmark.h>

#include <unicode/ubrk.h>
#include <unicode/utf16.h>

#include <string>
#include <vector>

#include "tarvel/Characters.h"

namespace {

void Append(std::u16string& s, char32_t c) {
    char16_t units[U16_MAX_LENGTH];
    int32_t length = 0;
    U16_APPEND_UNSAFE(units, length, static_cast<UChar32>(c));
    s.append(units, static_cast<std::size_t>(length));
}

enum class Kind {
    kMixed,               // letters, marks, flags, ZWJ people, keycaps, lone surrogates
    kRegionalIndicators,  // pair from the start
    kMarks,               // one character
    kZwjs,                // one character
    kTags,                // every tag character after a black flag, over and over
    kConjuncts,           // Devanagari KA, VIRAMA, SSA: one character each (GB9c)
    kLoneSurrogates,      // lead surrogates, each a character
};

std::u16string Make(Kind kind, std::size_t units) {
    std::u16string s;
    s.reserve(units + 16);
    while (s.size() < units) {
        switch (kind) {
            case Kind::kMixed:
                s += u"Tarvel e\u0301 ";
                for (const char32_t c : {0x1F1EF, 0x1F1F5, 0x1F469, 0x1F3FD, 0x200D, 0x1F4BB, 0x0023, 0xFE0F, 0x20E3}) {
                    Append(s, c);
                }
                s += char16_t{0xD83D};  // unpaired
                s += u"\u2764\uFE0F\u200D";
                Append(s, 0x1F525);
                break;
            case Kind::kRegionalIndicators:
                Append(s, 0x1F1E6 + static_cast<char32_t>(s.size() / 2 % 26));
                break;
            case Kind::kMarks:
                s += u'\u0301';
                break;
            case Kind::kZwjs:
                s += u'\u200D';
                break;
            case Kind::kTags:
                Append(s, 0x1F3F4);
                for (char32_t c = 0xE0000; c <= 0xE007F; ++c) {
                    Append(s, c);
                }
                break;
            case Kind::kConjuncts:
                s += u"\u0915\u094D\u0937";
                break;
            case Kind::kLoneSurrogates:
                s += char16_t{0xD800};
                break;
        }
    }
    return s;
}

void BM_ForEachCharacter(benchmark::State& state, Kind kind) {
    const std::u16string text = Make(kind, static_cast<std::size_t>(state.range(0)));
    std::size_t characters = 0;
    for (auto _ : state) {
        characters = 0;
        tarvel::ForEachCharacter(text, [&](std::u16string_view, const tarvel::Character& c) {
            characters += c.units != 0 ? 1 : 0;
            return true;
        });
        benchmark::DoNotOptimize(characters);
    }
    state.SetComplexityN(static_cast<std::int64_t>(text.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * 2));
    state.counters["characters"] = static_cast<double>(characters);
}

void BM_CountText(benchmark::State& state, Kind kind) {
    const std::u16string text = Make(kind, static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarvel::CountText(text).characters);
    }
    state.SetComplexityN(static_cast<std::int64_t>(text.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * 2));
}

// The baseline: ICU 72's own character break iterator (Unicode 15.0's rules
// and data) over the same text, counting its characters.
void BM_IcuCharacterIterator(benchmark::State& state, Kind kind) {
    const std::u16string text = Make(kind, static_cast<std::size_t>(state.range(0)));
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* it = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
    std::size_t characters = 0;
    for (auto _ : state) {
        ubrk_setText(it, text.data(), static_cast<int32_t>(text.size()), &status);
        characters = 0;
        for (int32_t b = ubrk_next(it); b != UBRK_DONE; b = ubrk_next(it)) {
            ++characters;
        }
        benchmark::DoNotOptimize(characters);
    }
    ubrk_close(it);
    if (U_FAILURE(status)) {
        state.SkipWithError(u_errorName(status));
    }
    state.SetComplexityN(static_cast<std::int64_t>(text.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * 2));
    state.counters["characters"] = static_cast<double>(characters);
}

// Names of a mix of characters: CLDR sequences, CLDR single characters, and
// characters only ICU names.
void BM_CharacterName(benchmark::State& state, const char* language) {
    const std::u16string text = Make(Kind::kMixed, 4096);
    std::vector<std::u16string> characters;
    tarvel::ForEachCharacter(text, [&](std::u16string_view units, const tarvel::Character&) {
        characters.emplace_back(units);
        return true;
    });
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (const std::u16string& c : characters) {
            bytes += tarvel::CharacterName(c, language).size();
        }
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * characters.size()));
}

constexpr std::int64_t kSmall = 1 << 16;
constexpr std::int64_t kLarge = 5 << 20;  // 10 MB of UTF-16

BENCHMARK_CAPTURE(BM_ForEachCharacter, mixed, Kind::kMixed)->Range(kSmall, kLarge)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_ForEachCharacter, regional_indicators, Kind::kRegionalIndicators)
    ->Range(kSmall, kLarge)
    ->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_ForEachCharacter, marks, Kind::kMarks)->Range(kSmall, kLarge)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_ForEachCharacter, zwjs, Kind::kZwjs)->Range(kSmall, kLarge)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_ForEachCharacter, tags, Kind::kTags)->Range(kSmall, kLarge)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_ForEachCharacter, conjuncts, Kind::kConjuncts)->Range(kSmall, kLarge)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_ForEachCharacter, lone_surrogates, Kind::kLoneSurrogates)
    ->Range(kSmall, kLarge)
    ->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_CountText, mixed, Kind::kMixed)->Range(kSmall, kLarge)->Complexity(benchmark::oN);

// Splitting about 10^6 characters (2^21 units of the mixed text; 10^6
// conjuncts) with Unicode 17.0's rules against ICU 72's own iterator.
constexpr std::int64_t kMillionMixed = 1 << 21;
constexpr std::int64_t kMillionConjuncts = 3000000;
BENCHMARK_CAPTURE(BM_CountText, million_mixed, Kind::kMixed)->Arg(kMillionMixed);
BENCHMARK_CAPTURE(BM_IcuCharacterIterator, million_mixed, Kind::kMixed)->Arg(kMillionMixed);
BENCHMARK_CAPTURE(BM_CountText, million_conjuncts, Kind::kConjuncts)->Arg(kMillionConjuncts);
BENCHMARK_CAPTURE(BM_IcuCharacterIterator, million_conjuncts, Kind::kConjuncts)->Arg(kMillionConjuncts);

BENCHMARK_CAPTURE(BM_CharacterName, en, "en");
BENCHMARK_CAPTURE(BM_CharacterName, ja, "ja");
BENCHMARK_CAPTURE(BM_CharacterName, de, "de");
BENCHMARK_CAPTURE(BM_CharacterName, pt_BR, "pt_BR.UTF-8");

}  // namespace

BENCHMARK_MAIN();
