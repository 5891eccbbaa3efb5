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

TEST(GlyphSources, NamesTheFamilyThatDrewEachCodePoint) {
    // The fixture has DejaVu Sans and Noto Color Emoji; the emoji is not in DejaVu.
    const QString tip = GlyphSourceToolTip(u"A\U0001F6BA"_s, PixelFont(u"DejaVu Sans"_s));
    EXPECT_EQ(tip,
              u"U+0041  DejaVu Sans\n"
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

}  // namespace
}  // namespace tarvel::ui
