// What the window benchmarks share: the form with DejaVu Sans chosen, the
// same text through Button1 or into a bare QLineEdit, and a main that runs
// them offscreen.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QString>
#include <limits>

#include "Application.h"
#include "FontFamilies.h"
#include "TarvelUnit.h"

namespace tarvel::bench {

/// The family chosen on both sides; what it lacks, the emoji, comes from
/// the colour emoji family.
inline const QString kChosen = QStringLiteral("DejaVu Sans");

/// The installed colour emoji family, as fontconfig names it.
inline QString ColourFamily() { return ui::FontconfigFamilySource().ColourEmojiFamily(); }

/// The code point list of `text`, "#$1f6ba" for each code point.
inline QString CodePointList(const QString& text) {
    QString list;
    for (const char32_t value : text.toUcs4()) {
        list += QStringLiteral("#$") + QString::number(value, 16);
    }
    return list;
}

/// The window with kChosen chosen, as the user would choose it.
struct ChosenForm {
    ChosenForm() : fonts({kChosen}, ColourFamily()), form(fonts) {
        form.ComboBox1->setCurrentIndex(0);
        form.ComboBox1Click();
    }
    const ui::FixedFamilySource fonts;
    ui::TForm1 form;
};

/// Button1 on the list of `text`: the whole handler (Edit2 drawn by
/// character, the read-back and Edit3's listing), then painting Edit2.
inline void Button1AndPaint(benchmark::State& state, const QString& text) {
    ChosenForm chosen;
    ui::TForm1& form = chosen.form;
    form.show();
    form.Edit1->setText(CodePointList(text));
    for (auto _ : state) {
        form.Button1Click();
        form.Edit2->repaint();
    }
    if (form.Edit2->text() != text) {
        state.SkipWithError("Edit2 does not hold the whole text");
    }
}

/// What any program pays to show `text` in a QLineEdit of the same
/// families, size and font as Edit2, and to paint it.
inline void BareLineEditAndPaint(benchmark::State& state, const QString& text) {
    QFont font;
    font.setFamilies({kChosen, ColourFamily()});
    font.setPixelSize(40);
    QLineEdit edit;
    edit.setFont(font);
    edit.setMaxLength(std::numeric_limits<int>::max());
    edit.resize(316, 54);
    edit.show();
    for (auto _ : state) {
        edit.setText(QString());
        edit.setText(text);
        edit.repaint();
    }
    if (edit.text() != text) {
        state.SkipWithError("the field does not hold the whole text");
    }
}

/// Runs the benchmarks named on the command line in an application on the
/// offscreen platform (unless QT_QPA_PLATFORM says otherwise).
inline int RunBenchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const auto app = ui::StartApplication(argv[0]);
    if (!app) {
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace tarvel::bench
