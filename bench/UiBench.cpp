// Button1 against a bare QLineEdit showing the same text, offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include "Application.h"
#include "FontFamilies.h"
#include "GlyphSources.h"
#include "TarvelUnit.h"

namespace {

QString EmojiList(std::int64_t n) {
    QString list;
    for (std::int64_t i = 0; i < n; ++i) {
        list += QStringLiteral("#$1F6BA");
    }
    return list;
}

// The family chosen on both sides; what it lacks, the emoji, comes from the
// colour emoji family.
const QString kChosen = QStringLiteral("DejaVu Sans");

// The installed colour emoji family, as fontconfig names it.
QString ColourFamily() { return tarvel::ui::FontconfigFamilySource().ColourEmojiFamily(); }

// The whole handler (Edit2, the read-back and Edit3's listing), then painting
// Edit2: the same text that the bare field below sets and paints.
void BM_Button1Click(benchmark::State& state) {
    const tarvel::ui::FixedFamilySource fonts({kChosen}, ColourFamily());
    tarvel::ui::TForm1 form(fonts);
    form.show();
    form.ComboBox1->setCurrentIndex(0);
    form.ComboBox1Click();
    form.Edit1->setText(EmojiList(state.range(0)));
    for (auto _ : state) {
        form.Button1Click();
        form.Edit2->repaint();
    }
    if (form.Edit2->text().size() != 2 * state.range(0)) {
        state.SkipWithError("Edit2 does not hold the whole text");
    }
}

// What any program pays to show the same text in the same field.
void BM_BareLineEdit(benchmark::State& state) {
    QLineEdit edit;
    QFont font;
    font.setFamilies({kChosen, ColourFamily()});
    font.setPixelSize(40);
    edit.setFont(font);
    edit.setMaxLength(std::numeric_limits<int>::max());
    edit.resize(316, 54);
    edit.show();
    QString text;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        text += QString::fromUcs4(U"\U0001F6BA", 1);
    }
    for (auto _ : state) {
        edit.setText(QString());
        edit.setText(text);
        edit.repaint();
    }
    if (edit.text().size() != 2 * state.range(0)) {
        state.SkipWithError("the field does not hold the whole text");
    }
}

// The Edit2 tooltip for its first 64 code points, names and drawing families
// included, as it is built when the pointer rests on the field.
void BM_GlyphSourceToolTip(benchmark::State& state) {
    const tarvel::ui::FixedFamilySource fonts({kChosen}, ColourFamily());
    tarvel::ui::TForm1 form(fonts);
    form.ComboBox1->setCurrentIndex(0);
    form.ComboBox1Click();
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
        tip = tarvel::ui::GlyphSourceToolTip(text, form.Edit2->font(), fonts, true);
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

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const auto app = tarvel::ui::StartApplication(argv[0]);
    if (!app) {
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
