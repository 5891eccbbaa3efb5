// The window at scale, one action per run, for bench/emoji_scale.sh to time
// and weigh: tarvel's window against bare QLineEdits holding the same texts.
// Usage: tarvel_emoji_scale tarvel|bare button1 N   (N emoji through Button1)
//        tarvel_emoji_scale tarvel|bare paste MB    (a paste of MB megabytes of UTF-8 into Edit2)
// Prints the milliseconds the action took and the units Edit2 ends up with.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>

#include "Application.h"
#include "FontFamilies.h"
#include "TarvelUnit.h"
#include "tarvel/CodePointList.h"

namespace {

const QString kChosen = QStringLiteral("DejaVu Sans");

// N emoji: the sample's three in turn, and every hundredth a ZWJ sequence
// (their colour bitmaps Qt 6.4 decodes anew at each layout, on both sides).
QString EmojiText(long n) {
    static const char32_t* const kSample[] = {U"\U0001F6BA", U"\U0001F6AB", U"\U0001F52F"};
    QString text;
    for (long i = 0; i < n; ++i) {
        text += QString::fromUcs4(i % 100 == 99 ? U"\U0001F469\U0001F3FD\u200D\U0001F4BB" : kSample[i % 3]);
    }
    return text;
}

// About `megabytes` MB of UTF-8: prose with an emoji every sentence and a
// ZWJ sequence every ten.
QString PasteText(long megabytes) {
    QString sentence;
    for (int i = 0; i < 10; ++i) {
        sentence += QStringLiteral("Tarvel shows how code points are carried in UTF-16, emoji above all ") +
                    QString::fromUcs4(U"\U0001F6BA ");
    }
    sentence += QString::fromUcs4(U"\U0001F469\U0001F3FD\u200D\U0001F4BB ");
    const qsizetype bytes = sentence.toUtf8().size();
    return sentence.repeated(megabytes * 1'000'000 / bytes);
}

QString List(const QString& text) {
    QString list;
    for (const char32_t value : text.toUcs4()) {
        list += QStringLiteral("#$") + QString::number(value, 16);
    }
    return list;
}

std::unique_ptr<QLineEdit> BareEdit(const QFont& font) {
    auto edit = std::make_unique<QLineEdit>();
    edit->setFont(font);
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->resize(316, 54);
    return edit;
}

void Paste(QLineEdit& edit, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    edit.setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(&edit, &press);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: tarvel_emoji_scale tarvel|bare button1|paste N\n", stderr);
        return 2;
    }
    const bool tarvel = QByteArray(argv[1]) == "tarvel";
    const bool button1 = QByteArray(argv[2]) == "button1";
    const long n = std::strtol(argv[3], nullptr, 10);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const auto app = tarvel::ui::StartApplication(argv[0]);
    if (!app) {
        return 1;
    }
    const QString colour = tarvel::ui::FontconfigFamilySource().ColourEmojiFamily();
    const QString text = button1 ? EmojiText(n) : PasteText(n);
    const QString list = button1 ? List(text) : QString();

    QElapsedTimer timer;
    qsizetype held = 0;
    qint64 ms = 0;
    if (tarvel) {
        const tarvel::ui::FixedFamilySource fonts({kChosen}, colour);
        tarvel::ui::TForm1 form(fonts);
        form.show();
        form.ComboBox1->setCurrentIndex(0);
        form.ComboBox1Click();
        QApplication::processEvents();
        timer.start();
        if (button1) {
            form.Edit1->setText(list);
            form.Button1Click();
        } else {
            form.Edit2->selectAll();
            Paste(*form.Edit2, text);
        }
        form.repaint();
        ms = timer.elapsed();
        held = form.Edit2->text().size();
    } else {
        // Bare fields holding what the window's fields hold: the list, the
        // text, and its UTF-16 code units.
        QFont field;
        field.setFamilies({kChosen, colour});
        field.setPixelSize(40);
        QFont courier(QStringLiteral("Courier New"));
        courier.setPixelSize(13);
        const auto edit1 = BareEdit(courier);
        const auto edit2 = BareEdit(field);
        const auto edit3 = BareEdit(courier);
        for (QLineEdit* edit : {edit1.get(), edit2.get(), edit3.get()}) {
            edit->show();
        }
        QApplication::processEvents();
        timer.start();
        if (button1) {
            edit1->setText(list);
            edit2->setText(text);
        } else {
            edit2->selectAll();
            Paste(*edit2, text);
        }
        edit3->setText(QString::fromStdU16String(tarvel::TextToCodeUnitList(edit2->text().toStdU16String())));
        // Painted as the window paints its three fields.
        for (QLineEdit* edit : {edit1.get(), edit2.get(), edit3.get()}) {
            edit->repaint();
        }
        ms = timer.elapsed();
        held = edit2->text().size();
    }
    std::printf("%lld ms %lld units\n", static_cast<long long>(ms), static_cast<long long>(held));
    return held == text.size() ? 0 : 1;
}
