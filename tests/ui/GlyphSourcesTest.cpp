#include "GlyphSources.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace tarvel::ui {
namespace {

using namespace Qt::Literals::StringLiterals;

QFont PixelFont(const QString& family) {
    QFont font(family);
    font.setPixelSize(40);
    return font;
}

TEST(GlyphSources, NamesEachCodePointAndTheFamilyThatDrewItInColumns) {
    // The fixture has DejaVu Sans and Noto Color Emoji; the emoji are not in DejaVu.
    const QString tip = GlyphSourceToolTip(u"A\U0001F6BA\U000E0001"_s, PixelFont(u"DejaVu Sans"_s), true);
    const QStringList lines = tip.split(u'\n');
    ASSERT_EQ(lines.size(), 4) << tip.toStdString();
    EXPECT_EQ(lines[0], u"U+0041   LATIN CAPITAL LETTER A  DejaVu Sans"_s);
    EXPECT_EQ(lines[1], u"U+1F6BA  WOMENS SYMBOL           Noto Color Emoji  *"_s);
    EXPECT_TRUE(lines[2].startsWith(u"U+E0001  LANGUAGE TAG            "_s)) << lines[2].toStdString();
    EXPECT_EQ(lines[3], u"* drawn in place of the chosen family \"DejaVu Sans\""_s);
    // Columns line up, whatever the number of digits.
    EXPECT_EQ(lines[0].indexOf(u"DejaVu"_s), lines[1].indexOf(u"Noto"_s));
}

TEST(GlyphSources, TheLegendSaysWhenNoFamilyIsChosen) {
    const struct {
        const char* name;
        bool chosen;
        QString legend;
    } cases[] = {
        {"chosen", true, u"* drawn in place of the chosen family \"Segoe UI Symbol\""_s},
        {"nothing selected", false, u"* no family is chosen; the field asks for \"Segoe UI Symbol\""_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<DrawnCodePoint> drawn =
            DrawnCodePoints(u"A\U0001F6BA"_s, PixelFont(u"Segoe UI Symbol"_s), kDescribedCodePoints, nullptr);
        ASSERT_EQ(drawn.size(), 2);
        EXPECT_EQ(drawn[0].value, U'A');
        EXPECT_FALSE(drawn[0].family.isEmpty());
        EXPECT_NE(drawn[0].family, u"Segoe UI Symbol"_s);
        EXPECT_EQ(drawn[1].family, u"Noto Color Emoji"_s);
        EXPECT_TRUE(GlyphSourceToolTip(u"A"_s, PixelFont(u"Segoe UI Symbol"_s), c.chosen).endsWith(c.legend));
    }
}

TEST(GlyphSources, CutsOffLongTextsAndNamesLoneSurrogates) {
    EXPECT_TRUE(GlyphSourceToolTip(QString(), PixelFont(u"DejaVu Sans"_s), true).isEmpty());
    EXPECT_TRUE(CodePointNames(QString()).isEmpty());

    const QString tip = GlyphSourceToolTip(QString(100, u'A'), PixelFont(u"DejaVu Sans"_s), true);
    const QStringList lines = tip.split(u'\n');
    ASSERT_EQ(lines.size(), kDescribedCodePoints + 1);
    EXPECT_EQ(lines.back(), u"… and 36 more"_s);

    const QString emoji = QString::fromUcs4(U"\U0001F6BA");
    EXPECT_EQ(CodePointNames(emoji.repeated(65)), u"WOMENS SYMBOL, "_s.repeated(64) + u"… and 1 more"_s);
    EXPECT_EQ(CodePointNames(QString(QChar(0xD800)) + u'A' + QChar(0xDEBA)),
              u"<lead surrogate-D800>, LATIN CAPITAL LETTER A, <trail surrogate-DEBA>"_s);
}

}  // namespace
}  // namespace tarvel::ui
