// Characters of long and hostile texts, and the names of many characters.
// Every walk should scale linearly (the Complexity rows say oN).
#include <benchmark/benchmark.h>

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
BENCHMARK_CAPTURE(BM_CountText, mixed, Kind::kMixed)->Range(kSmall, kLarge)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_CharacterName, en, "en");
BENCHMARK_CAPTURE(BM_CharacterName, ja, "ja");

}  // namespace

BENCHMARK_MAIN();
