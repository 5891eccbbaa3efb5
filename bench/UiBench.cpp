// Button1 against a bare QLineEdit showing the same text, offscreen.
#include "FieldBench.h"
#include "GlyphSources.h"

namespace {

using tarvel::bench::ChosenForm;

// The emoji U+1F6BA, `n` times.
QString Emoji(std::int64_t n) {
    QString text;
    for (std::int64_t i = 0; i < n; ++i) {
        text += QString::fromUcs4(U"\U0001F6BA", 1);
    }
    return text;
}

void BM_Button1Click(benchmark::State& state) { tarvel::bench::Button1AndPaint(state, Emoji(state.range(0))); }

void BM_BareLineEdit(benchmark::State& state) { tarvel::bench::BareLineEditAndPaint(state, Emoji(state.range(0))); }

// The Edit2 tooltip for its first 64 code points, names and drawing families
// included, as it is built when the pointer rests on the field.
void BM_GlyphSourceToolTip(benchmark::State& state) {
    const ChosenForm chosen;
    // The sample's three emoji over and over, or (distinct) 64 different ones.
    const bool distinct = state.range(1) != 0;
    QString text;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        static constexpr char32_t kSample[] = {0x1F6BA, 0x1F6AB, 0x1F52F};
        const char32_t value = distinct ? static_cast<char32_t>(0x1F600 + i) : kSample[i % 3];
        text += QString::fromUcs4(&value, 1);
    }
    QString tip;
    for (auto _ : state) {
        tip = tarvel::ui::GlyphSourceToolTip(text, chosen.form.Edit2->font(), chosen.fonts, true);
        benchmark::DoNotOptimize(tip.data());
    }
    if (!tip.contains(distinct ? QStringLiteral("GRINNING FACE") : QStringLiteral("WOMENS SYMBOL"))) {
        state.SkipWithError("the tooltip names no character");
    }
}

// Building the window: with the installed families (fontconfig), or with
// none, as the start-up baseline builds it.
void BM_BuildForm(benchmark::State& state) {
    const bool installed = state.range(0) != 0;
    const tarvel::ui::FontconfigFamilySource fontconfig;
    const tarvel::ui::FixedFamilySource none({});
    int listed = 0;
    for (auto _ : state) {
        const tarvel::ui::TForm1 form(installed ? static_cast<const tarvel::ui::FontFamilySource&>(fontconfig) : none);
        listed = form.ComboBox1->count();
    }
    state.counters["families"] = listed;
}

}  // namespace

BENCHMARK(BM_BuildForm)->ArgName("installed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlyphSourceToolTip)
    ->ArgNames({"n", "distinct"})
    ->Args({64, 0})
    ->Args({64, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Button1Click)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLineEdit)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return tarvel::bench::RunBenchmarks(argc, argv); }
