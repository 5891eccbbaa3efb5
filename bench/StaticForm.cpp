// Baselines for start-up: the same window without font enumeration; (with
// --plain) a static form of the same five stock Qt controls, in the same
// places and fonts, with none of Tarvel's set-up; and (with --empty) a bare
// empty Qt window of the same size and caption.
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <cstring>

#include "Application.h"
#include "FontFamilies.h"
#include "TarvelUnit.h"

namespace {

QFont PixelFont(const char* family, int pixels) {
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixels);
    return font;
}

template <class Control>
Control* Place(Control* control, const char* family, int pixels, const QRect& geometry) {
    control->setFont(PixelFont(family, pixels));
    control->setGeometry(geometry);
    return control;
}

int PlainForm(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget form;
    form.setWindowTitle(QStringLiteral("Form1"));
    form.setGeometry(444, 252, 334, 161);
    Place(new QPushButton(QStringLiteral("Button1"), &form), "Tahoma", 11, {9, 5, 75, 25});
    Place(new QComboBox(&form), "Tahoma", 12, {90, 6, 235, 22});
    Place(new QLineEdit(QStringLiteral("#$1F6BA#$1F6AB#$1F52F"), &form), "Courier New", 13, {9, 39, 316, 22});
    Place(new QLineEdit(QStringLiteral("Edit2"), &form), "Tahoma", 40, {9, 68, 316, 54});
    Place(new QLineEdit(QStringLiteral("Edit3"), &form), "Courier New", 13, {9, 128, 316, 22});
    form.show();
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--plain") == 0) {
        return PlainForm(argc, argv);
    }
    const bool empty = argc > 1 && std::strcmp(argv[1], "--empty") == 0;
    const auto app = tarvel::ui::StartApplication(argv[0]);
    if (!app) {
        return 1;
    }
    if (empty) {
        QWidget window;
        window.setWindowTitle(QStringLiteral("Form1"));
        window.resize(334, 161);
        window.show();
        return QApplication::exec();
    }
    const tarvel::ui::FixedFamilySource noFonts({});
    tarvel::ui::TForm1 form(noFonts);
    form.show();
    return QApplication::exec();
}
