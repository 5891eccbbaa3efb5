/*
 * Drives the form through its real widgets, with key presses, clicks and direct calls, and checks
 * what the user would see or hear. A press of Button1 reads the code list in Edit1, puts the
 * characters in Edit2 and lists their UTF-16 units in Edit3, while ComboBox1 sets the family of
 * Edit2's font. Many tests hand the form a fixed list of families, and those about real faces read
 * them from fontconfig. Style, palette and clipboard belong to the whole application, so a test
 * that changes one holds a guard object first.
 */
#include "TarvelUnit.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <cmath>
#include <memory>
#include <optional>

#include "ErrorPresentation.h"
#include "FieldBorders.h"
#include "FontFamilies.h"
#include "GlyphSourceTip.h"
#include "GlyphSources.h"
#include "UiTestSupport.h"

namespace tarvel::ui {
namespace {

using namespace Qt::Literals::StringLiterals;

// What the design text of Edit1 converts to. Each code point lies above U+FFFF and so becomes a
// surrogate pair: U+1F6BA less 0x10000 is 0xF6BA, whose upper ten bits give D83D and lower ten
// bits DEBA.
const QString kSampleListing = u"#$D83D#$DEBA#$D83D#$DEAB#$D83D#$DD2F"_s;

// Reads the form before it is shown, so these are the values set during construction, not ones a
// layout or a first show has changed.
TEST(TForm1, IsBuiltAsDesigned) {
    Window w;
    TForm1& form = w.form;
    EXPECT_EQ(form.objectName(), u"Form1"_s);
    EXPECT_EQ(form.windowTitle(), u"Form1"_s);
    EXPECT_EQ(form.size(), QSize(334, 161));
    // The flags are compared as a whole, so an added minimise or maximise button fails here just
    // as a lost close button does.
    EXPECT_EQ(form.windowFlags(), Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                      Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    const struct {
        const char* name;
        QRect geometry;
        const char* family;
        int pixels;
        const char* text;
    } controls[] = {
        {"Button1", {9, 5, 75, 25}, "Tahoma", 11, "Button1"},
        {"ComboBox1", {90, 6, 235, 22}, "Tahoma", 12, nullptr},
        {"Edit1", {9, 39, 316, 22}, "Courier New", 13, "#$1F6BA#$1F6AB#$1F52F"},
        {"Edit2", {9, 68, 316, 54}, "Segoe UI Symbol", 40, "Edit2"},
        {"Edit3", {9, 128, 316, 22}, "Courier New", 13, "Edit3"},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        auto* control = form.findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->geometry(), c.geometry);
        EXPECT_EQ(control->font().family(), QString::fromLatin1(c.family));
        // QFont returns -1 here when a size was set in points, so this also pins down that the
        // sizes are given in pixels.
        EXPECT_EQ(control->font().pixelSize(), c.pixels);
        EXPECT_EQ(control->font().weight(), QFont::Normal);
        EXPECT_FALSE(control->font().italic());
        // The chooser matches neither cast, so its null text is never read.
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            EXPECT_EQ(edit->text(), QString::fromLatin1(c.text));
            // The default limit of a QLineEdit is 32767. A bound above 2^30 leaves room for the
            // very long lists that other tests put in.
            EXPECT_GT(edit->maxLength(), 1 << 30);
        } else if (auto* button = qobject_cast<QPushButton*>(control)) {
            EXPECT_EQ(button->text(), QString::fromLatin1(c.text));
        }
    }

    // Tab order: Button1, Edit1, Edit2, Edit3, ComboBox1.
    EXPECT_EQ(form.Button1->nextInFocusChain(), form.Edit1);
    EXPECT_EQ(form.Edit1->nextInFocusChain(), form.Edit2);
    EXPECT_EQ(form.Edit2->nextInFocusChain(), form.Edit3);
    EXPECT_EQ(form.Edit3->nextInFocusChain(), form.ComboBox1);
}

// The chooser starts at x = 90 and the fields at x = 9, so a width of 600 gives 600 - 90 - 9 = 501
// and 600 - 9 - 9 = 582. At 20 the chooser would get -79 and is held at 0. The design width comes
// last, to show that the controls regain their size after having been squeezed to nothing.
TEST(TForm1, AnchoredControlsFollowTheWidth) {
    Window w;
    TForm1& form = w.form;
    form.show();
    // Window width, then the width of the chooser and of the three fields:
    // 9 px from the right edge, never below zero.
    const struct {
        int window;
        int chooser;
        int fields;
    } cases[] = {{600, 501, 582}, {200, 101, 182}, {20, 0, 2}, {5, 0, 0}, {334, 235, 316}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        // The height also departs from the designed 161, while the tops and heights expected below
        // stay the same: the controls stretch sideways only.
        form.resize(c.window, 300);
        EXPECT_EQ(form.Button1->geometry(), QRect(9, 5, 75, 25));
        EXPECT_EQ(form.ComboBox1->geometry(), QRect(90, 6, c.chooser, 22));
        EXPECT_EQ(form.Edit1->geometry(), QRect(9, 39, c.fields, 22));
        EXPECT_EQ(form.Edit2->geometry(), QRect(9, 68, c.fields, 54));
        EXPECT_EQ(form.Edit3->geometry(), QRect(9, 128, c.fields, 22));
    }
}

TEST(TForm1, CentresOnThePrimaryScreenAtFirstShow) {
    Window w;
    EXPECT_EQ(w.form.pos(), QPoint(444, 252));  // as designed, until shown
    w.form.show();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize frame = w.form.frameGeometry().size();
    // The frame is what gets centred, title bar and borders included, so the client area may sit a
    // little below the middle.
    EXPECT_EQ(w.form.frameGeometry().topLeft(), QPoint(screen.x() + (screen.width() - frame.width()) / 2,
                                                       screen.y() + (screen.height() - frame.height()) / 2));
    w.form.move(10, 10);
    w.form.hide();
    w.form.show();
    EXPECT_EQ(w.form.pos(), QPoint(10, 10));  // only once
}

// The form looks for "Segoe UI Symbol" among the listed families, ignoring case but requiring the
// whole name, and takes the first match in list order. With no match nothing is selected and Edit2
// asks for Tahoma. Duplicate names are kept, as the last case shows.
TEST(TForm1, FillsTheChooserAndSelectsTheFormsFamily) {
    const QString longName = u"Noto Sans Tifinagh Agraw Imazighen"_s;  // 34 units, kept whole
    const struct {
        const char* name;
        QStringList reported;
        QStringList listed;
        QString selected;  // empty: nothing selected
        QString edit2Family;
    } cases[] = {
        {"form's family present",
         {u"Noto Color Emoji"_s, u"Segoe UI Symbol"_s, u"DejaVu Sans"_s},
         {u"DejaVu Sans"_s, u"Noto Color Emoji"_s, u"Segoe UI Symbol"_s},
         u"Segoe UI Symbol"_s,
         u"Segoe UI Symbol"_s},
        {"found without regard to case",
         {u"segoe ui SYMBOL"_s, u"Arial"_s},
         {u"Arial"_s, u"segoe ui SYMBOL"_s},
         u"segoe ui SYMBOL"_s,
         u"segoe ui SYMBOL"_s},
        {"first of several spellings",
         {u"SEGOE UI SYMBOL"_s, u"Segoe UI Symbol"_s},
         {u"SEGOE UI SYMBOL"_s, u"Segoe UI Symbol"_s},
         u"SEGOE UI SYMBOL"_s,
         u"SEGOE UI SYMBOL"_s},
        {"form's family missing", {u"b"_s, u"A"_s}, {u"A"_s, u"b"_s}, QString(), u"Tahoma"_s},
        {"no families at all", {}, {}, QString(), u"Tahoma"_s},
        {"prefix is no match",
         {u"Segoe UI"_s, u"Segoe UI Symbol Extra"_s},
         {u"Segoe UI"_s, u"Segoe UI Symbol Extra"_s},
         QString(),
         u"Tahoma"_s},
        {"@ anywhere is left out",
         {u"@IPAGothic"_s, u"IPA@Gothic"_s, u"IPAGothic@"_s, u"IPAGothic"_s},
         {u"IPAGothic"_s},
         QString(),
         u"Tahoma"_s},
        {"odd names",
         {longName, u"\U0001F600"_s, u"   "_s, longName},
         {u"   "_s, longName, longName, u"\U0001F600"_s},
         QString(),
         u"Tahoma"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The families are passed in at construction, so each case needs a form of its own.
        Window w(c.reported);
        EXPECT_EQ(ComboItems(*w.form.ComboBox1), c.listed);
        EXPECT_EQ(w.form.ComboBox1->currentText(), c.selected);
        // The index is checked as well, since an empty current text could also come from a
        // selected row whose name is empty.
        EXPECT_EQ(w.form.ComboBox1->currentIndex() >= 0, !c.selected.isEmpty());
        EXPECT_EQ(w.form.Edit2->font().family(), c.edit2Family);
        EXPECT_EQ(w.form.Edit2->font().pixelSize(), 40);
        EXPECT_EQ(w.form.Edit1->text(), u"#$1F6BA#$1F6AB#$1F52F"_s);
    }
}

// The handler must hang on activated, which Qt emits for the user's choices, and not on a change
// of index, which setCurrentIndex causes too. The spy counts the first kind, and Edit2's font
// shows whether the handler ran.
TEST(TForm1, ChooserClickRunsOnlyForTheUsersChanges) {
    Window w({u"DejaVu Sans"_s, u"Noto Color Emoji"_s, u"Segoe UI Symbol"_s});
    TForm1& form = w.form;
    QSignalSpy clicks(form.ComboBox1, &QComboBox::activated);
    form.Edit2->setText(u"kept"_s);

    // The chooser now stands on "DejaVu Sans" while Edit2 keeps the family it had. The Down key
    // below starts from this row 0 and so reaches "Noto Color Emoji" in row 1.
    form.ComboBox1->setCurrentIndex(0);  // the program's own selection
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(form.Edit2->font().family(), u"Segoe UI Symbol"_s);

    QTest::keyClick(form.ComboBox1, Qt::Key_Down);  // arrow key
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(form.Edit2->font().family(), u"Noto Color Emoji"_s);

    // The clock value moves on before each typed letter, so the two presses of S do not fall at
    // the same moment.
    w.now += 1000;
    QTest::keyClick(form.ComboBox1, Qt::Key_S);  // typing
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(form.Edit2->font().family(), u"Segoe UI Symbol"_s);

    w.now += 1000;
    // Only one family begins with S, so the search ends on the row already selected. A key that
    // changes nothing must not count as a choice.
    QTest::keyClick(form.ComboBox1, Qt::Key_S);  // already selected: no click
    EXPECT_EQ(clicks.count(), 2);

    EXPECT_EQ(form.Edit2->font().pixelSize(), 40);
    EXPECT_EQ(form.Edit2->text(), u"kept"_s);
}

TEST(TForm1, ConvertsTheSampleWithTheButton) {
    Window w;
    TForm1& form = w.form;
    form.show();
    // The second press starts from filled fields and must give the same result, so the conversion
    // replaces the old text and does not append to it.
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        EXPECT_EQ(form.Edit2->text(), u"\U0001F6BA\U0001F6AB\U0001F52F"_s);
        EXPECT_EQ(form.Edit2->text().size(), 6);
        EXPECT_EQ(form.Edit3->text(), kSampleListing);
    }
}

// Each key is tried twice on the same control, first with the valid design text and then with an
// invalid list. Both ways into the conversion, from the button and from Edit1, must therefore end
// in the same results and the same error box.
TEST(TForm1, ReturnAndEnterConvertOnTheFocusedButtonAndInTheList) {
    const struct {
        const char* name;
        const char* control;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {"Return on Button1", "Button1", Qt::Key_Return, Qt::NoModifier},
        {"keypad Enter on Button1", "Button1", Qt::Key_Enter, Qt::KeypadModifier},
        {"Space on Button1", "Button1", Qt::Key_Space, Qt::NoModifier},
        {"Return in Edit1", "Edit1", Qt::Key_Return, Qt::NoModifier},
        {"keypad Enter in Edit1", "Edit1", Qt::Key_Enter, Qt::KeypadModifier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh form per case keeps the listing made by one key from passing for the result of
        // the next.
        Window w;
        w.form.show();
        auto* control = w.form.findChild<QWidget*>(QString::fromLatin1(c.control));
        control->setFocus();
        QTest::keyClick(control, c.key, c.modifiers);
        EXPECT_EQ(w.form.Edit3->text(), kSampleListing);

        // An invalid list goes through the same error box.
        w.form.Edit1->setText(u"#$41#xyz"_s);
        const SeenBox seen = WatchErrorBoxes([&] { QTest::keyClick(control, c.key, c.modifiers); });
        EXPECT_EQ(seen.count, 1);
        EXPECT_EQ(seen.text, u"'xyz' は整数ではありません."_s);
        // The valid conversion had filled Edit2, so it was the failed one that emptied it.
        EXPECT_TRUE(w.form.Edit2->text().isEmpty());
    }
}

// The form is never shown here, as click() works on a hidden button. Items of spaces and tabs
// alone count as empty and raise no error. Surrogates that form no pair must pass through Edit2 as
// single units, in their given order, without being replaced by U+FFFD.
TEST(TForm1, ConvertsWhatTheFieldsHold) {
    const struct {
        const char* name;
        QString list;
        QString edit2;
        QString edit3;
    } cases[] = {
        {"empty list", QString(), QString(), QString()},
        {"blank items", u"# # \t#"_s, QString(), QString()},
        {"unpaired surrogate survives the field", u"#$D800#65"_s, QString(QChar(0xD800)) + u'A', u"#$D800#$0041"_s},
        {"reversed pair", u"#$DEBA#$D83D"_s, QString(QChar(0xDEBA)) + QChar(0xD83D), u"#$DEBA#$D83D"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        w.form.Edit1->setText(c.list);
        w.form.Button1->click();
        EXPECT_EQ(w.form.Edit2->text(), c.edit2);
        EXPECT_EQ(w.form.Edit3->text(), c.edit3);
    }
}

// A failed conversion treats the two results differently: Edit2 is emptied, while Edit3 keeps the
// last good listing. The successful press at the start gives Edit3 a known text, without which
// "unchanged" could not be told from "never written".
TEST(TForm1, ReportsAnInvalidItemAndLeavesEdit3AsItWas) {
    Window w;
    TForm1& form = w.form;
    form.show();
    form.Button1->click();
    ASSERT_EQ(form.Edit3->text(), kSampleListing);

    form.Edit1->setText(u"#$41#xyz"_s);
    // The click runs inside the watcher, which returns how many boxes appeared and what the box
    // showed.
    const SeenBox seen = WatchErrorBoxes([&] { QTest::mouseClick(form.Button1, Qt::LeftButton); });
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.text, u"'xyz' は整数ではありません."_s);
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.title, ApplicationTitle());
    EXPECT_TRUE(seen.modal);
    EXPECT_TRUE(form.Edit2->text().isEmpty());
    EXPECT_EQ(form.Edit3->text(), kSampleListing);

    // The window goes on working.
    form.Edit1->setText(u"#65"_s);
    form.Button1->click();
    // Items without a "$" are decimal, so 65 is listed as hexadecimal 41, padded to four digits.
    EXPECT_EQ(form.Edit3->text(), u"#$0041"_s);
}

// The list is 100000 items of seven units, 700000 in all. Each item becomes two units in Edit2 and
// twelve characters in Edit3, which gives the 200000 and 1200000 below.
TEST(TForm1, KeepsALongPastedListWhole) {
    Window w;
    TForm1& form = w.form;
    // Supplementary characters, each a surrogate pair that a cut could split;
    // not emoji, whose colour glyphs make Qt's layout slow.
    QString list;
    for (int i = 0; i < 100000; ++i) {
        list += u"#$1D400"_s;
    }
    form.Edit1->setFocus();
    // Emptied first, because insert() adds to the text at the cursor and the length is compared
    // with that of the list alone.
    form.Edit1->clear();
    form.Edit1->insert(list);  // as a paste does
    ASSERT_EQ(form.Edit1->text().size(), list.size());
    form.Button1->click();
    ASSERT_EQ(form.Edit2->text().size(), 200000);
    ASSERT_EQ(form.Edit3->text().size(), 1200000);
    // The listing must end on both halves of a pair, so a cut between them would show here.
    EXPECT_TRUE(form.Edit3->text().endsWith(u"#$D835#$DC00"_s));
}

// Counts clearly coloured pixels: grey text and frames have none.
int ColouredPixels(const QImage& image) {
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Grey has a saturation of 0. The brightness limit drops pixels that are nearly black
            // yet saturated by rounding: (2, 0, 0) has the full saturation of 255 but a value of
            // only 2.
            coloured += c.hsvSaturation() > 128 && c.value() > 64 ? 1 : 0;
        }
    }
    return coloured;
}

// The width of `text` as Edit2 draws it.
qreal DrawnWidth(const TForm1& form, const QString& text) {
    // Measured from the font's metrics, not from pixels, so the width of the field and its
    // scrolling play no part. Widths compare fairly only while the pixel size stays the same.
    return QFontMetricsF(form.Edit2->font()).horizontalAdvance(text);
}

// Picks `family` in the chooser as a user does, with the arrow keys.
void Choose(TForm1& form, const QString& family) {
    // The whole name has to match, since "DejaVu Sans" is also the beginning of "DejaVu Sans
    // Light".
    const int row = form.ComboBox1->findText(family, Qt::MatchExactly);
    // ASSERT macros need a function that returns void. A failure ends this helper alone, and the
    // calling test carries on.
    ASSERT_GE(row, 0) << family.toStdString();
    // The program's selection of the row above does not run the handler, the Down key does. For
    // row 0 this is -1, which clears the selection, and Down then takes the first row.
    form.ComboBox1->setCurrentIndex(row - 1);
    QTest::keyClick(form.ComboBox1, Qt::Key_Down);
    ASSERT_EQ(form.ComboBox1->currentIndex(), row);
}

// Condensed and light faces are listed as families of their own, and choosing one must really
// change the drawing. Width shows the condensed face, and weight the light one.
TEST(TForm1, EveryListedWidthAndWeightFamilyDrawsInItsOwnFace) {
    // Declared before the form, so it is also destroyed after it.
    const FontconfigFamilySource fonts(u"en"_s);
    TForm1 form(fonts);
    form.show();
    const QString sample = u"Edit2 sample"_s;
    Choose(form, u"DejaVu Sans"_s);
    const qreal regular = DrawnWidth(form, sample);
    // QFontInfo tells the weight of the face that was found, whereas QFont would only repeat what
    // was asked for.
    const int regularWeight = QFontInfo(form.Edit2->font()).weight();
    Choose(form, u"DejaVu Sans Condensed"_s);
    EXPECT_LT(DrawnWidth(form, sample), regular * 0.95);
    Choose(form, u"DejaVu Sans Light"_s);
    EXPECT_LT(QFontInfo(form.Edit2->font()).weight(), regularWeight);
    Choose(form, u"DejaVu Sans"_s);
    // Exact equality on the way back shows that neither the narrow width nor the light weight
    // lingers in the field's font.
    EXPECT_EQ(DrawnWidth(form, sample), regular);
    EXPECT_EQ(form.Edit2->font().pixelSize(), 40);
}

// Two things are checked for each family: which font is named as the source of the character, and
// whether the field really paints it in colour. The letter A then shows that the colour font steps
// in only where the chosen family has no glyph.
TEST(TForm1, CharactersTheChosenFamilyLacksComeInColour) {
    const FontconfigFamilySource fonts(u"en"_s);
    TForm1 form(fonts);
    form.show();
    const QString grinning = QString::fromUcs4(U"\U0001F600");
    for (const QString& family : {u"IPAGothic"_s, u"DejaVu Sans Mono"_s}) {
        SCOPED_TRACE(family.toStdString());
        Choose(form, family);
        form.Edit2->setText(grinning);
        // DejaVu Sans has a black-and-white U+1F600 that fontconfig would pick.
        const QList<DrawnCharacter> drawn = DrawnCharacters(grinning, form.Edit2->font(), fonts, 1, nullptr);
        // Must hold before the first element is read below.
        ASSERT_EQ(drawn.size(), 1);
        EXPECT_EQ(drawn[0].families, QStringList{u"Noto Color Emoji"_s});
        EXPECT_GT(ColouredPixels(form.Edit2->grab().toImage()), 200);
        // The family's own glyphs still win.
        EXPECT_EQ(DrawnCharacters(u"A"_s, form.Edit2->font(), fonts, 1, nullptr).front().families, QStringList{family});
    }
}

// WCAG's relative luminance, and the contrast ratio of two colours.
double Luminance(const QColor& c) {
    // Undoes the gamma curve of one channel given in the range 0 to 1. The three weights add up to
    // 1, so black comes out as 0 and white as 1.
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
double Contrast(const QColor& a, const QColor& b) {
    // The lighter colour goes on top whichever way round the two are passed, so the ratio is at
    // least 1. White and black give 1.05 / 0.05 = 21, and the added 0.05 keeps black from causing
    // a division by zero.
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(TForm1, FieldBordersStandOutInLightAndDarkPalettes) {
    QPalette fusionDark;  // the dark Fusion palette that applications commonly set
    fusionDark.setColor(QPalette::Window, QColor(53, 53, 53));
    fusionDark.setColor(QPalette::WindowText, Qt::white);
    fusionDark.setColor(QPalette::Base, QColor(42, 42, 42));
    fusionDark.setColor(QPalette::Text, Qt::white);
    fusionDark.setColor(QPalette::Button, QColor(53, 53, 53));
    fusionDark.setColor(QPalette::ButtonText, Qt::white);
    fusionDark.setColor(QPalette::Shadow, QColor(20, 20, 20));
    // Held from before the first style change in the loop until the test ends.
    const StyleGuard keepStyle;
    const struct {
        const char* name;
        const char* style;
        std::optional<QPalette> palette;  // none: the style's own
    } cases[] = {
        {"default", "Fusion", std::nullopt},
        {"Fusion, dark palette", "Fusion", fusionDark},
        {"Adwaita-Dark", "Adwaita-Dark", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Returns null for a style that is not installed, so the assertion has to come before the
        // style's palette is read.
        QStyle* style = QApplication::setStyle(QString::fromLatin1(c.style));
        ASSERT_NE(style, nullptr) << "is adwaita-qt6 installed?";
        // Set before the form is built, so that its fields start out with these colours. The next
        // test covers a change while the form is shown.
        QApplication::setPalette(c.palette.value_or(style->standardPalette()));
        Window w;
        w.form.show();
        for (QLineEdit* edit : {w.form.Edit1, w.form.Edit2, w.form.Edit3}) {
            SCOPED_TRACE(edit->objectName().toStdString());
            const QImage image = edit->grab().toImage();
            // Takes the leftmost column at half height, which is border, and a point just inside
            // the top right corner, where the left-aligned text does not reach.
            const QColor border = image.pixelColor(0, image.height() / 2);
            const QColor field = image.pixelColor(image.width() - 3, 2);
            EXPECT_GE(Contrast(border, field), 3.0)
                << border.name().toStdString() << " on " << field.name().toStdString();
        }
    }
}

// Here the fields already exist when style and palette change, so they must pick up the new border
// colour and the new base style by themselves.
TEST(TForm1, FieldBordersStayFlatAndTheRestFollowsTheStyleWhenItChangesWhileShown) {
    const StyleGuard keepStyle;
    QApplication::setPalette(QApplication::setStyle(u"Fusion"_s)->standardPalette());
    Window w;
    w.form.show();
    QStyle* style = QApplication::setStyle(u"Adwaita-Dark"_s);
    ASSERT_NE(style, nullptr) << "is adwaita-qt6 installed?";
    QApplication::setPalette(style->standardPalette());
    for (QLineEdit* edit : {w.form.Edit1, w.form.Edit2, w.form.Edit3}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        const QImage image = edit->grab().toImage();
        const QPalette palette = edit->palette();
        EXPECT_EQ(image.pixelColor(0, image.height() / 2), FieldBorderColour(palette));
        // One pixel further in the background has already begun, so the border is a single flat
        // line with no bevel or shading.
        EXPECT_EQ(image.pixelColor(1, image.height() / 2), palette.color(QPalette::Active, QPalette::Base));
        EXPECT_GE(Contrast(FieldBorderColour(palette), palette.color(QPalette::Active, QPalette::Base)), 3.0);
        const auto* own = qobject_cast<const QProxyStyle*>(edit->style());
        ASSERT_NE(own, nullptr);
        // Each field draws through a proxy style of its own. Its base has to be the new
        // application style, or all but the border would still look like Fusion. Names are
        // compared, so the proxy may hold a separate instance.
        EXPECT_EQ(own->baseStyle()->name().toStdString(), style->name().toStdString());
    }
}

TEST(TForm1, DrawsTheSampleEmojiInColour) {
    Window w;
    w.form.show();
    // Counted while Edit2 still holds its plain design text. The zero expected here makes the
    // later count attributable to the emoji alone.
    const int before = ColouredPixels(w.form.Edit2->grab().toImage());
    w.form.Button1->click();
    const int after = ColouredPixels(w.form.Edit2->grab().toImage());
    EXPECT_EQ(before, 0);
    EXPECT_GT(after, 200) << "are the colour emoji (fonts-noto-color-emoji) installed?";
}

// Follows one tip through its life: none over an empty field, shown over text with the right rows,
// and gone once the pointer leaves.
TEST(TForm1, Edit2ToolTipShowsOnlyWhenThePointerRestsOnText) {
    // "Segoe UI Symbol" is left out, so nothing is selected in the chooser, which the check of the
    // legend depends on.
    Window w({u"DejaVu Sans"_s, u"Noto Color Emoji"_s});
    w.form.show();
    // Sends the tooltip event straight to the field, so no real pointer or waiting time is needed.
    // The tip is looked up by object name, and the result is null as long as none has been made.
    const auto rest = [&w](QPoint at) {
        QHelpEvent event(QEvent::ToolTip, at, w.form.Edit2->mapToGlobal(at));
        QApplication::sendEvent(w.form.Edit2, &event);
        return w.form.findChild<GlyphSourceTip*>(u"Edit2ToolTip"_s);
    };
    w.form.Edit2->clear();
    const GlyphSourceTip* none = rest(QPoint(5, 5));
    // A tip that was never made and one that is hidden are equally right.
    EXPECT_TRUE(none == nullptr || !none->isVisible());

    w.form.Button1->click();
    const GlyphSourceTip* tip = rest(QPoint(5, 5));
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->isVisible());
    const ToolTip& shown = tip->Shown();
    ASSERT_EQ(shown.rows.size(), 3);
    EXPECT_EQ(shown.rows[0].name, u"WOMENS SYMBOL · women’s room"_s);
    EXPECT_EQ(shown.rows[0].codePoints, u"U+1F6BA"_s);
    // Each of the three emoji takes two units in UTF-16 and four bytes in UTF-8, hence 6 and 12.
    EXPECT_EQ(shown.totals, u"characters: 3 · code points: 3 · UTF-16 units: 6 · UTF-8 bytes: 12"_s);
    // Nothing is selected in the chooser: the legend does not call Tahoma chosen.
    EXPECT_EQ(shown.legend.back(), u"* no family is chosen; the field asks for \"Tahoma\""_s);
    // The pointer left of the first emoji's middle: its row is marked.
    EXPECT_EQ(shown.marked, 0);
    // The pointer leaving the field takes the tip away, as any tooltip's.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w.form.Edit2, &leave);
    EXPECT_FALSE(tip->isVisible());
    // The field itself is untouched.
    EXPECT_EQ(w.form.Edit2->text(), QString::fromUcs4(U"\U0001F6BA\U0001F6AB\U0001F52F"));
    EXPECT_EQ(w.form.Edit2->font().pixelSize(), 40);
}

TEST(TForm1, EveryControlSaysWhatItHoldsToScreenReaders) {
    Window w({u"DejaVu Sans"_s, u"Noto Color Emoji"_s});
    w.form.show();
    // As the platform does when a screen reader runs: the window names the
    // characters of Edit2 from then on.
    QAccessible::setActive(true);
    // Without an interface this gives a marker text that matches no expected name, so the test
    // fails with a readable message and not on a null pointer.
    const auto text = [](QWidget* widget, QAccessible::Text which) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
        return a != nullptr ? a->text(which) : QStringLiteral("<no interface>");
    };
    const struct {
        QWidget* control;
        const char* name;
    } cases[] = {
        {w.form.Button1, "Button1, convert"}, {w.form.ComboBox1, "Font family"},   {w.form.Edit1, "Code point list"},
        {w.form.Edit2, "Characters"},         {w.form.Edit3, "UTF-16 code units"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text(c.control, QAccessible::Name), QString::fromLatin1(c.name));
        EXPECT_FALSE(text(c.control, QAccessible::Description).isEmpty());
    }
    EXPECT_EQ(w.form.Button1->text(), u"Button1"_s);  // captions stay as designed

    // The characters are described by the names people say, the design text
    // too, then counted.
    EXPECT_TRUE(
        text(w.form.Edit2, QAccessible::Description)
            .endsWith(u": LATIN CAPITAL LETTER E, U+0045, LATIN SMALL LETTER D, U+0064, "
                      u"LATIN SMALL LETTER I, U+0069, LATIN SMALL LETTER T, U+0074, "
                      u"DIGIT TWO, U+0032. characters: 5 · code points: 5 · UTF-16 units: 5 · UTF-8 bytes: 5"_s))
        << text(w.form.Edit2, QAccessible::Description).toStdString();
    // The description has to follow the field's text, so it is read anew after the conversion and
    // again after setText below.
    w.form.Button1->click();
    EXPECT_TRUE(text(w.form.Edit2, QAccessible::Description)
                    .endsWith(u": women’s room, U+1F6BA, prohibited, U+1F6AB, dotted six-pointed star, U+1F52F. "
                              u"characters: 3 · code points: 3 · UTF-16 units: 6 · UTF-8 bytes: 12"_s))
        << text(w.form.Edit2, QAccessible::Description).toStdString();
    // Each flag is one character made of two code points. Of the 70 flags 64 are named and 6 only
    // counted, which bounds the length of the spoken text, while the total still says 70.
    w.form.Edit2->setText(QString::fromUcs4(U"\U0001F1EF\U0001F1F5").repeated(70));
    EXPECT_TRUE(text(w.form.Edit2, QAccessible::Description)
                    .contains(u"flag: Japan, U+1F1EF U+1F1F5, … and 6 more. characters: 70"_s));

    // The window itself is a frame, as main windows are.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&w.form);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
}

// Typing, deleting, undoing and pasting all count as the user's edits and refresh Edit3 at once.
// Text set by the program does not, or the button's own writing to Edit2 would list the units a
// second time.
TEST(TForm1, Edit3FollowsTheUsersEditsOfEdit2ButNotTheProgramsOwn) {
    Window w;
    TForm1& form = w.form;
    form.show();
    form.Edit2->setText(u"set by the program"_s);
    EXPECT_EQ(form.Edit3->text(), u"Edit3"_s);

    form.Edit2->setFocus();
    // With everything selected, the first key typed replaces the program's text, so only "Ab" is
    // listed.
    form.Edit2->selectAll();
    QTest::keyClicks(form.Edit2, u"Ab"_s);  // typing
    EXPECT_EQ(form.Edit3->text(), u"#$0041#$0062"_s);
    QTest::keyClick(form.Edit2, Qt::Key_Backspace);  // deleting
    EXPECT_EQ(form.Edit3->text(), u"#$0041"_s);
    QTest::keyClick(form.Edit2, Qt::Key_Z, Qt::ControlModifier);  // undo
    EXPECT_EQ(form.Edit3->text(), u"#$0041#$0062"_s);

    // Taken before the clipboard is overwritten on the next line.
    const ClipboardGuard keepClipboard;
    QGuiApplication::clipboard()->setText(u"\U0001F469\u200D\U0001F4BB"_s);  // woman technologist
    form.Edit2->selectAll();
    QTest::keyClick(form.Edit2, Qt::Key_V, Qt::ControlModifier);  // pasting
    // The pasted emoji is three code points joined into one character, and the listing shows its
    // five units: two pairs with the joiner 200D between them.
    EXPECT_EQ(form.Edit3->text(), u"#$D83D#$DC69#$200D#$D83D#$DCBB"_s);

    // The button's conversion lists in its own order, once, at its end.
    QSignalSpy edits(form.Edit3, &QLineEdit::textChanged);
    form.Button1->click();
    EXPECT_EQ(form.Edit3->text(), kSampleListing);
    // One change means that Edit3 went straight from the pasted text to the final listing, with no
    // listing in between set off by the new text of Edit2.
    EXPECT_EQ(edits.count(), 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);  // the busy cursor is gone again
}

}  // namespace
}  // namespace tarvel::ui
