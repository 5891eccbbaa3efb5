#include "GlyphSources.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "FontFamilies.h"

namespace tarvel::ui {
namespace {

using namespace Qt::Literals::StringLiterals;

const QString kColour = u"Noto Color Emoji"_s;

// The fixture's DejaVu Sans with the colour family behind it, as Edit2 has it.
struct Field {
    explicit Field(const QString& family = u"DejaVu Sans"_s) {
        QFont field;
        field.setPixelSize(40);
        font = fonts.FieldFont(family, field);
    }
    FixedFamilySource fonts{{u"DejaVu Sans"_s, kColour}, kColour};
    QFont font;
};

const QString kText = u"A\U0001F6BA\U0001F469\U0001F3FD\u200D\U0001F4BB\U0001F1EF\U0001F1F5"_s;

TEST(GlyphSources, OneRowPerCharacterWithItsNameCodePointsAndFamilies) {
    const Field field;
    const struct {
        const char* language;
        QStringList names;
    } cases[] = {
        {"en",
         {u"LATIN CAPITAL LETTER A"_s, u"WOMENS SYMBOL · women’s room"_s, u"woman technologist: medium skin tone"_s,
          u"flag: Japan"_s}},
        {"ja",
         {u"LATIN CAPITAL LETTER A"_s, u"WOMENS SYMBOL · 女子トイレ"_s, u"女性技術者: 中間の肌色"_s, u"旗: 日本"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const ToolTip tip = GlyphSourceToolTipRows(kText, field.font, field.fonts, true, c.language);
        ASSERT_EQ(tip.rows.size(), 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(tip.rows[i].name, c.names[i]);
        }
        EXPECT_EQ(tip.rows[0].character, u"A"_s);
        EXPECT_EQ(tip.rows[0].codePoints, u"U+0041"_s);
        EXPECT_EQ(tip.rows[0].drawnBy, u"DejaVu Sans ×1"_s);
        EXPECT_FALSE(tip.rows[0].substituted);
        EXPECT_EQ(tip.rows[1].drawnBy, kColour + u" ×1"_s);
        EXPECT_TRUE(tip.rows[1].substituted);
        EXPECT_EQ(tip.rows[2].character, u"\U0001F469\U0001F3FD\u200D\U0001F4BB"_s);
        EXPECT_EQ(tip.rows[2].codePoints, u"U+1F469 U+1F3FD U+200D U+1F4BB"_s);
        EXPECT_EQ(tip.rows[2].drawnBy, kColour + u" ×1"_s);
        EXPECT_EQ(tip.rows[3].codePoints, u"U+1F1EF U+1F1F5"_s);
        for (const ToolTipRow& row : tip.rows) {
            EXPECT_FALSE(row.pieces) << row.name.toStdString();
        }
        EXPECT_TRUE(tip.more.isEmpty());
        EXPECT_EQ(tip.totals, u"characters: 4 · code points: 8 · UTF-16 units: 14 · UTF-8 bytes: 28"_s);
        EXPECT_EQ(tip.legend, QStringList{u"* drawn in place of the chosen family \"DejaVu Sans\""_s});
    }
}

TEST(GlyphSources, ThePlainTipLinesUpItsColumnsAndTheMarkupEscapesEveryText) {
    const Field field;
    const QStringList lines = GlyphSourceToolTip(kText, field.font, field.fonts, true).split(u'\n');
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines[0].startsWith(u"A "_s)) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(u"U+1F6BA                         Emoji 0.6    Noto Color Emoji ×1  *"_s))
        << lines[1].toStdString();
    EXPECT_EQ(lines[0].indexOf(u"Unicode 1.1"_s), lines[3].indexOf(u"Emoji 0.6"_s));
    EXPECT_EQ(lines[0].indexOf(u"LATIN"_s), lines[1].indexOf(u"WOMENS"_s));
    EXPECT_EQ(lines[0].indexOf(u"U+0041"_s), lines[2].indexOf(u"U+1F469"_s));
    EXPECT_EQ(lines[4], u"characters: 4 · code points: 8 · UTF-16 units: 14 · UTF-8 bytes: 28"_s);

    const QString lone = QString(QChar(0xD800)) + u"<b>\U0001F6BA"_s;
    const QString markup = GlyphSourceToolTipMarkup(lone, field.font, field.fonts, false);
    EXPECT_TRUE(markup.contains(u"&lt;lead surrogate-D800&gt;"_s)) << markup.toStdString();
    EXPECT_TRUE(markup.contains(u"<td>&lt;</td>"_s));
    EXPECT_FALSE(markup.contains(u"<b>"_s));
    EXPECT_TRUE(markup.contains(u"no family is chosen; the field asks for &quot;DejaVu Sans&quot;"_s));
}

TEST(GlyphSources, MarksAnEmojiThatStillCameOutInPieces) {
    // Two faces joined into one character that the colour family has no
    // glyph for: it draws them one by one.
    const Field field;
    const ToolTip tip =
        GlyphSourceToolTipRows(u"\U0001F600\uFE0F\u200D\U0001F600\u2764\uFE0F"_s, field.font, field.fonts, true);
    ASSERT_EQ(tip.rows.size(), 2);
    EXPECT_TRUE(tip.rows[0].pieces);
    EXPECT_GT(QStringList(tip.rows[0].drawnBy.split(u'×')).back().toInt(), 1);
    EXPECT_FALSE(tip.rows[1].pieces);  // the red heart: one colour glyph
    EXPECT_EQ(tip.legend.back(), u"! an emoji that came out in more than one glyph"_s);
}

TEST(GlyphSources, CutsOffLongTextsAndLongCharacters) {
    const Field field;
    EXPECT_TRUE(GlyphSourceToolTip(QString(), field.font, field.fonts, true).isEmpty());
    EXPECT_TRUE(SpokenCharacters(QString(), "en").isEmpty());

    const ToolTip many = GlyphSourceToolTipRows(QString(100, u'A'), field.font, field.fonts, true);
    EXPECT_EQ(many.rows.size(), kDescribedCharacters);
    EXPECT_EQ(many.more, u"… and 36 more"_s);

    // A million marks on one letter are one character.
    const QString marks = u"e"_s + QString(1'000'000, QChar(0x0301));
    const ToolTip one = GlyphSourceToolTipRows(marks, field.font, field.fonts, true);
    ASSERT_EQ(one.rows.size(), 1);
    EXPECT_TRUE(one.rows[0].codePoints.endsWith(u"U+0301 … (1000001)"_s)) << one.rows[0].codePoints.toStdString();
    EXPECT_TRUE(one.rows[0].name.endsWith(u"COMBINING ACUTE ACCENT + …"_s));
    EXPECT_LT(one.rows[0].name.size(), 1000);
    EXPECT_EQ(one.totals, u"characters: 1 · code points: 1000001 · UTF-16 units: 1000001 · UTF-8 bytes: 2000001"_s);
}

TEST(GlyphSources, SaysTheCharactersByTheirNamesThenTheTotals) {
    const QString text = u"\U0001F1EF\U0001F1F5\U0001F469\U0001F3FD\u200D\U0001F4BBA"_s;
    const QString totals = u"characters: 3 · code points: 7 · UTF-16 units: 12 · UTF-8 bytes: 24"_s;
    EXPECT_EQ(SpokenCharacters(text, "en"),
              u"flag: Japan, woman technologist: medium skin tone, LATIN CAPITAL LETTER A. "_s + totals);
    EXPECT_EQ(SpokenCharacters(text, "ja"), u"旗: 日本, 女性技術者: 中間の肌色, LATIN CAPITAL LETTER A. "_s + totals);
    EXPECT_EQ(SpokenCharacters(u"\U0001F6BA"_s.repeated(65), "en"),
              u"women’s room, "_s.repeated(64) + u"… and 1 more. "_s +
                  u"characters: 65 · code points: 65 · UTF-16 units: 130 · UTF-8 bytes: 260"_s);
}

TEST(GlyphSources, NamesTheCharactersTheFieldCuts) {
    const QString accents = u"\u1EBE"_s;
    const QString flag = u"\U0001F1EF\U0001F1F5"_s;
    const QString text = u"A"_s + accents + flag + u"e\u0301"_s;
    EXPECT_EQ(CutCharactersLine(text, {}), QString());
    EXPECT_EQ(CutCharactersLine(text, {1, 2, 6}),
              u"cut off at the field's top or bottom: "_s + accents + u" "_s + flag + u" e\u0301"_s);
    // Past 16, the rest are counted.
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < 20; ++i) {
        offsets.append(i);
    }
    EXPECT_EQ(CutCharactersLine(accents.repeated(20), offsets),
              u"cut off at the field's top or bottom: "_s + QStringList(16, accents).join(u' ') + u" … and 4 more"_s);
}

}  // namespace
}  // namespace tarvel::ui
