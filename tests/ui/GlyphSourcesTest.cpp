#include "GlyphSources.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QToolTip>

#include "FontFamilies.h"
#include "TarvelUnit.h"

namespace tarvel::ui {
namespace {

using namespace Qt::Literals::StringLiterals;

QFont PixelFont(const QString& family) {
    QFont font(family);
    font.setPixelSize(40);
    return font;
}

TEST(GlyphSources, NamesTheFamilyThatDrewEachCodePoint) {
    // The fixture has DejaVu Sans and Noto Color Emoji; the emoji is not in DejaVu.
    const QString tip = GlyphSourceToolTip(u"A\U0001F6BA"_s, PixelFont(u"DejaVu Sans"_s));
    EXPECT_EQ(tip, u"U+0041  DejaVu Sans\n"
                   "U+1F6BA  Noto Color Emoji  *\n"
                   "* drawn in place of the chosen family \"DejaVu Sans\""_s);
}

TEST(GlyphSources, MarksEveryCodePointOfAMissingFamily) {
    const QList<DrawnCodePoint> drawn =
        DrawnCodePoints(u"A\U0001F6BA"_s, PixelFont(u"Segoe UI Symbol"_s), kDescribedCodePoints, nullptr);
    ASSERT_EQ(drawn.size(), 2);
    EXPECT_EQ(drawn[0].value, U'A');
    EXPECT_FALSE(drawn[0].family.isEmpty());
    EXPECT_NE(drawn[0].family, u"Segoe UI Symbol"_s);
    EXPECT_EQ(drawn[1].family, u"Noto Color Emoji"_s);
    EXPECT_TRUE(GlyphSourceToolTip(u"A"_s, PixelFont(u"Segoe UI Symbol"_s))
                    .endsWith(u"* drawn in place of the chosen family \"Segoe UI Symbol\""_s));
}

TEST(GlyphSources, CutsOffLongTextsAndNamesLoneSurrogates) {
    EXPECT_TRUE(GlyphSourceToolTip(QString(), PixelFont(u"DejaVu Sans"_s)).isEmpty());
    EXPECT_TRUE(CodePointNames(QString()).isEmpty());

    const QString tip = GlyphSourceToolTip(QString(100, u'A'), PixelFont(u"DejaVu Sans"_s));
    const QStringList lines = tip.split(u'\n');
    ASSERT_EQ(lines.size(), kDescribedCodePoints + 1);
    EXPECT_EQ(lines.back(), u"… and 36 more"_s);

    const QString emoji = QString::fromUcs4(U"\U0001F6BA");
    EXPECT_EQ(CodePointNames(emoji.repeated(65)), u"U+1F6BA "_s.repeated(64) + u"… and 1 more"_s);
    EXPECT_EQ(CodePointNames(QString(QChar(0xD800)) + u'A' + QChar(0xDEBA)), u"U+D800 U+0041 U+DEBA"_s);
}

// A window over the fixture's families, showing the sample.
struct SampleWindow {
    SampleWindow() : fonts({u"DejaVu Sans"_s, u"Noto Color Emoji"_s}), form(fonts) { form.show(); }
    FixedFamilySource fonts;
    TForm1 form;
};

TEST(Edit2ToolTip, ShowsOnlyWhenThePointerRestsOnText) {
    SampleWindow w;
    QHelpEvent empty(QEvent::ToolTip, QPoint(5, 5), w.form.Edit2->mapToGlobal(QPoint(5, 5)));
    w.form.Edit2->clear();
    QApplication::sendEvent(w.form.Edit2, &empty);
    EXPECT_FALSE(QToolTip::isVisible());

    w.form.Button1->click();
    QHelpEvent rest(QEvent::ToolTip, QPoint(5, 5), w.form.Edit2->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(w.form.Edit2, &rest);
    EXPECT_TRUE(QToolTip::isVisible());
    QTextDocument shown;  // the tooltip carries the plain text escaped, as rich text
    shown.setHtml(QToolTip::text());
    EXPECT_TRUE(shown.toPlainText().contains(u"U+1F6BA  Noto Color Emoji  *"_s)) << QToolTip::text().toStdString();
    QToolTip::hideText();
    // The field itself is untouched.
    EXPECT_EQ(w.form.Edit2->text(), QString::fromUcs4(U"\U0001F6BA\U0001F6AB\U0001F52F"));
    EXPECT_EQ(w.form.Edit2->font().pixelSize(), 40);
}

TEST(Accessibility, EveryControlSaysWhatItHolds) {
    SampleWindow w;
    const auto text = [](QWidget* widget, QAccessible::Text which) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
        return a != nullptr ? a->text(which) : QStringLiteral("<no interface>");
    };
    const struct {
        QWidget* control;
        const char* name;
    } cases[] = {
        {w.form.Button1, "Convert"},
        {w.form.ComboBox1, "Font family"},
        {w.form.Edit1, "Code point list"},
        {w.form.Edit2, "Characters"},
        {w.form.Edit3, "UTF-16 code units"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text(c.control, QAccessible::Name), QString::fromLatin1(c.name));
        EXPECT_FALSE(text(c.control, QAccessible::Description).isEmpty());
    }
    EXPECT_EQ(w.form.Button1->text(), u"Button1"_s);  // captions stay as designed

    // The design text "Edit2" is named like any other.
    EXPECT_TRUE(text(w.form.Edit2, QAccessible::Description).endsWith(u": U+0045 U+0064 U+0069 U+0074 U+0032"_s));
    w.form.Button1->click();
    EXPECT_TRUE(text(w.form.Edit2, QAccessible::Description).endsWith(u": U+1F6BA U+1F6AB U+1F52F"_s));
    w.form.Edit2->setText(QString::fromUcs4(U"\U0001F6BA").repeated(70));
    EXPECT_TRUE(text(w.form.Edit2, QAccessible::Description).endsWith(u"U+1F6BA … and 6 more"_s));
}

}  // namespace
}  // namespace tarvel::ui
