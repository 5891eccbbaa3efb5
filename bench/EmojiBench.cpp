// Drawing emoji sequences whole, offscreen: Button1 with ZWJ sequences
// against a bare QLineEdit given the same text and families, and the Edit2
// tooltip for 64 characters and its window.
#include <QWindow>

#include "FieldBench.h"
#include "GlyphSourceTip.h"
#include "GlyphSources.h"

namespace {

// ZWJ sequences of two to seven code points, in turn.
const char32_t* const kSequences[] = {
    U"\U0001F469\U0001F3FD\u200D\U0001F4BB",                              // woman technologist: medium skin tone
    U"\u2764\uFE0F\u200D\U0001F525",                                      // heart on fire
    U"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466",        // family: man, woman, girl, boy
    U"\U0001F3F3\uFE0F\u200D\U0001F308",                                  // rainbow flag
    U"\U0001F9D1\U0001F3FF\u200D\u2764\uFE0F\u200D\U0001F9D1\U0001F3FB",  // couple with heart
    U"\U0001F415\u200D\U0001F9BA",                                        // service dog
};

QString Sequences(std::int64_t n) {
    QString text;
    for (std::int64_t i = 0; i < n; ++i) {
        text += QString::fromUcs4(kSequences[i % std::size(kSequences)]);
    }
    return text;
}

// 64 different ZWJ sequences: man or woman, five skin tones, twelve trades.
QString DistinctSequences() {
    static constexpr char32_t kTrades[] = {0x1F4BB, 0x1F52C, 0x1F3A8, 0x1F680, 0x1F692, 0x1F33E,
                                           0x1F373, 0x1F393, 0x1F3A4, 0x1F3EB, 0x1F3ED, 0x1F527};
    QString text;
    int count = 0;
    for (const char32_t person : {U'\U0001F469', U'\U0001F468'}) {
        for (const char32_t trade : kTrades) {
            for (char32_t tone = 0x1F3FB; tone <= 0x1F3FF && count < 64; ++tone, ++count) {
                const char32_t sequence[] = {person, tone, 0x200D, trade};
                text += QString::fromUcs4(sequence, 4);
            }
        }
    }
    return text;
}

void BM_Button1ZwjSequences(benchmark::State& state) {
    tarvel::bench::Button1AndPaint(state, Sequences(state.range(0)));
}

void BM_BareLineEditZwjSequences(benchmark::State& state) {
    tarvel::bench::BareLineEditAndPaint(state, Sequences(state.range(0)));
}

// The Edit2 tooltip as it is built when the pointer rests on the field: 64
// ZWJ sequences, six repeated or 64 different ones, in English. What each
// character was drawn with is remembered for the next tooltip, so the first
// iteration is the first tooltip; BM_FirstToolTip64 alone in a fresh
// process times just that one.
void ToolTip64(benchmark::State& state, bool distinct) {
    const tarvel::bench::ChosenForm chosen;
    const QString text = distinct ? DistinctSequences() : Sequences(64);
    QString tip;
    for (auto _ : state) {
        tip = tarvel::ui::GlyphSourceToolTip(text, chosen.form.Edit2->font(), chosen.fonts, true, "en");
        benchmark::DoNotOptimize(tip.data());
    }
    if (!tip.contains(QStringLiteral("technologist"))) {
        state.SkipWithError("the tooltip names no character");
    }
}

void BM_ToolTip64(benchmark::State& state) { ToolTip64(state, state.range(0) != 0); }
void BM_FirstToolTip64(benchmark::State& state) { ToolTip64(state, true); }

// The tooltip window as the pointer comes to rest on Edit2, shown and
// painted: over 64 ZWJ sequences at the field's start, and over 10^5 with
// the field scrolled to its end, the pointer in its middle.
void BM_ToolTipWindow(benchmark::State& state) {
    tarvel::bench::ChosenForm chosen;
    tarvel::ui::TForm1& form = chosen.form;
    form.show();
    form.Edit1->setText(tarvel::bench::CodePointList(Sequences(state.range(0))));
    form.Button1Click();
    // The field scrolls to its cursor, at its end, when it is painted.
    while (form.windowHandle() == nullptr || !form.windowHandle()->isExposed()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    form.Edit2->repaint();
    tarvel::ui::GlyphSourceTip tip(form.Edit2, chosen.fonts, &form);
    const QPoint at = state.range(0) > 64 ? form.Edit2->rect().center() : QPoint(5, 5);
    for (auto _ : state) {
        tip.ShowAt(at, true, "en");
        tip.repaint();
        tip.hide();
    }
    if (tip.Shown().marked < 0 || !tip.Shown().rows[tip.Shown().marked].name.contains(QStringLiteral(" "))) {
        state.SkipWithError("the tooltip marks no character");
    }
}

}  // namespace

BENCHMARK(BM_Button1ZwjSequences)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLineEditZwjSequences)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToolTip64)->ArgName("distinct")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstToolTip64)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToolTipWindow)->Arg(64)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return tarvel::bench::RunBenchmarks(argc, argv); }
