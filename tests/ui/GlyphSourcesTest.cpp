/*
 * Checks the content of the tip as data and as plain text, and the sentence meant to be spoken,
 * with no window involved. GlyphSourceToolTipRows splits a text into characters as a reader sees
 * them and gives each a row with its name, code points and the families whose glyphs draw it;
 * GlyphSourceToolTip gives the same facts as aligned lines, and SpokenCharacters as one sentence.
 * Expected families and glyph counts depend on the installed fonts. Offsets count UTF-16 units
 * while rows count characters, and several tests exist to keep the two apart.
 */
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
    // FieldFont puts the colour family behind the chosen one, so the tests get the same fallback
    // order as the real field. The size is set first and carried over.
    explicit Field(const QString& family = u"DejaVu Sans"_s) {
        QFont field;
        field.setPixelSize(40);
        font = fonts.FieldFont(family, field);
    }
    FixedFamilySource fonts{{u"DejaVu Sans"_s, kColour}, kColour};
    QFont font;
};

// Four characters of growing complexity: a letter, a single emoji, a joined sequence with a skin
// tone, and a flag made of two code points. They take 1, 2, 7 and 4 UTF-16 units, 14 together, and
// 1, 4, 15 and 8 UTF-8 bytes, 28 together, which are the totals expected below.
const QString kText = u"A\U0001F6BA\U0001F469\U0001F3FD\u200D\U0001F4BB\U0001F1EF\U0001F1F5"_s;

// Only the readable names follow the language; the Unicode name "LATIN CAPITAL LETTER A" stays as
// it is in Japanese. A single emoji shows both names, while a sequence, which has no Unicode name
// of its own, shows the readable one alone.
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
        // Fatal, because the rows are indexed right after it.
        ASSERT_EQ(tip.rows.size(), 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(tip.rows[i].name, c.names[i]);
        }
        EXPECT_EQ(tip.rows[0].character, u"A"_s);
        EXPECT_EQ(tip.rows[0].codePoints, u"U+0041"_s);
        EXPECT_EQ(tip.rows[0].drawnBy, u"DejaVu Sans ×1"_s);
        EXPECT_FALSE(tip.rows[0].substituted);
        EXPECT_EQ(tip.rows[1].drawnBy, kColour + u" ×1"_s);
        // Substituted means drawn by a family other than the chosen one, and this is what the "*"
        // in the legend explains. For an emoji it is normal and no sign of a missing glyph.
        EXPECT_TRUE(tip.rows[1].substituted);
        EXPECT_EQ(tip.rows[2].character, u"\U0001F469\U0001F3FD\u200D\U0001F4BB"_s);
        EXPECT_EQ(tip.rows[2].codePoints, u"U+1F469 U+1F3FD U+200D U+1F4BB"_s);
        EXPECT_EQ(tip.rows[2].drawnBy, kColour + u" ×1"_s);
        EXPECT_EQ(tip.rows[3].codePoints, u"U+1F1EF U+1F1F5"_s);
        for (const ToolTipRow& row : tip.rows) {
            // Although the third character has four code points and the flag two, each comes out
            // as one glyph.
            EXPECT_FALSE(row.pieces) << row.name.toStdString();
        }
        EXPECT_TRUE(tip.more.isEmpty());
        EXPECT_EQ(tip.totals, u"characters: 4 · code points: 8 · UTF-16 units: 14 · UTF-8 bytes: 28"_s);
        EXPECT_EQ(tip.legend, QStringList{u"* drawn in place of the chosen family \"DejaVu Sans\""_s});
    }
}

// Columns are padded to their longest entry plus two spaces. "Unicode 1.1" has eleven letters, so
// "Emoji 0.6" with its nine is followed by four spaces.
TEST(GlyphSources, ThePlainTipLinesUpItsColumnsAndKeepsEveryTextAsItIs) {
    const Field field;
    const QStringList lines = GlyphSourceToolTip(kText, field.font, field.fonts, true).split(u'\n');
    // Four characters, then the totals, then the legend.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines[0].startsWith(u"A "_s)) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(u"U+1F6BA                         Emoji 0.6    Noto Color Emoji ×1  *"_s))
        << lines[1].toStdString();
    // indexOf counts UTF-16 units, so the columns line up in units even though the first column
    // holds one unit for "A" and seven for the technologist.
    EXPECT_EQ(lines[0].indexOf(u"Unicode 1.1"_s), lines[3].indexOf(u"Emoji 0.6"_s));
    EXPECT_EQ(lines[0].indexOf(u"LATIN"_s), lines[1].indexOf(u"WOMENS"_s));
    EXPECT_EQ(lines[0].indexOf(u"U+0041"_s), lines[2].indexOf(u"U+1F469"_s));
    EXPECT_EQ(lines[4], u"characters: 4 · code points: 8 · UTF-16 units: 14 · UTF-8 bytes: 28"_s);

    // Markup in the text is text; a lone surrogate is named.
    const QString lone = QString(QChar(0xD800)) + u"<b>\U0001F6BA"_s;
    // False says that no family has been chosen, which changes the wording of the legend: the
    // family named there is then only what the field asks for.
    const ToolTip tip = GlyphSourceToolTipRows(lone, field.font, field.fonts, false);
    ASSERT_EQ(tip.rows.size(), 5);
    EXPECT_EQ(tip.rows[0].name, u"<lead surrogate-D800>"_s);
    EXPECT_EQ(tip.rows[1].character, u"<"_s);
    EXPECT_EQ(tip.rows[2].character, u"b"_s);
    EXPECT_EQ(tip.legend, QStringList{u"* no family is chosen; the field asks for \"DejaVu Sans\""_s});
}

// The joiner makes one character of the two faces whether or not a font can draw it, so there is
// one row for them and a second for the heart.
TEST(GlyphSources, MarksAnEmojiThatStillCameOutInPieces) {
    // Two faces joined into one character that the colour family has no
    // glyph for: it draws them one by one.
    const Field field;
    const ToolTip tip =
        GlyphSourceToolTipRows(u"\U0001F600\uFE0F\u200D\U0001F600\u2764\uFE0F"_s, field.font, field.fonts, true);
    ASSERT_EQ(tip.rows.size(), 2);
    EXPECT_TRUE(tip.rows[0].pieces);
    // The number behind the last "×" is the count of glyphs. toInt gives 0 for text that is not a
    // number, which fails the check as well.
    EXPECT_GT(QStringList(tip.rows[0].drawnBy.split(u'×')).back().toInt(), 1);
    EXPECT_FALSE(tip.rows[1].pieces);  // the red heart: one colour glyph
    EXPECT_EQ(tip.legend.back(), u"! an emoji that came out in more than one glyph"_s);
}

// Three limits are tested: rows for a long text, and code points and names within a single row.
// The totals are not cut and still cover the whole text.
TEST(GlyphSources, CutsOffLongTextsAndLongCharacters) {
    const Field field;
    EXPECT_TRUE(GlyphSourceToolTip(QString(), field.font, field.fonts, true).isEmpty());
    EXPECT_TRUE(SpokenCharacters(QString(), field.font, field.fonts, "en").isEmpty());

    const ToolTip many = GlyphSourceToolTipRows(QString(100, u'A'), field.font, field.fonts, true);
    EXPECT_EQ(many.rows.size(), kDescribedCharacters);
    // 100 characters less the 36 counted here leaves 64 rows, the value kDescribedCharacters must
    // have for both checks to hold.
    EXPECT_EQ(many.more, u"… and 36 more"_s);

    // A million marks on one letter are one character.
    const QString marks = u"e"_s + QString(1'000'000, QChar(0x0301));
    const ToolTip one = GlyphSourceToolTipRows(marks, field.font, field.fonts, true);
    ASSERT_EQ(one.rows.size(), 1);
    // The number in brackets is the full count, the letter and its million marks, while only the
    // first few code points are written out.
    EXPECT_TRUE(one.rows[0].codePoints.endsWith(u"U+0301 … (1000001)"_s)) << one.rows[0].codePoints.toStdString();
    EXPECT_TRUE(one.rows[0].name.endsWith(u"COMBINING ACUTE ACCENT + …"_s));
    EXPECT_LT(one.rows[0].name.size(), 1000);
    // The letter takes one UTF-8 byte and each mark two, hence 2000001.
    EXPECT_EQ(one.totals, u"characters: 1 · code points: 1000001 · UTF-16 units: 1000001 · UTF-8 bytes: 2000001"_s);
}

// A glyph run alone does not prove that something was drawn: it may have no font behind it or hold
// only .notdef. Both must be reported as missing, and missing must not be mixed up with
// substituted, which means that another family did draw the character.
TEST(GlyphSources, WhatNoInstalledFamilyDrawsIsMissingNotDrawn) {
    // No font of the fixture has Devanagari, Bengali, Tamil or Hangul jamo:
    // Qt shapes the Indic scripts in a glyph run with no font behind it,
    // and the jamo, the private-use and the unassigned code points into
    // some font's .notdef.
    const Field field;
    const struct {
        const char* what;
        QString text;
    } cases[] = {
        {"Devanagari", u"\u0915\u094D\u0937\u093F"_s},
        {"Bengali", u"\u0986\u09AE\u09BF"_s},
        {"Tamil", u"\u0BA4\u0BAE\u0BBF\u0BB4\u0BCD"_s},
        {"Hangul jamo", u"\u1100\u1161\u11A8"_s},
        {"private use", u"\uE000"_s},
        {"unassigned", u"\u0378"_s},
        {"unassigned, plane 16", u"\U0010FFFD"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The added "A" is a control: it must still be drawn by the chosen family when its
        // neighbours are missing.
        const ToolTip tip = GlyphSourceToolTipRows(c.text + u"A"_s, field.font, field.fonts, true);
        ASSERT_GE(tip.rows.size(), 2);
        // All rows but the last, however many characters the script's text is split into.
        for (qsizetype i = 0; i + 1 < tip.rows.size(); ++i) {
            EXPECT_TRUE(tip.rows[i].missing);
            EXPECT_EQ(tip.rows[i].drawnBy, u"no installed family draws it"_s) << tip.rows[i].drawnBy.toStdString();
            EXPECT_FALSE(tip.rows[i].substituted);
        }
        EXPECT_FALSE(tip.rows.back().missing);
        EXPECT_EQ(tip.rows.back().drawnBy, u"DejaVu Sans ×1"_s);
        EXPECT_FALSE(GlyphSourceToolTip(c.text, field.font, field.fonts, true).isEmpty());
        const QString spoken = SpokenCharacters(c.text + u"A"_s, field.font, field.fonts, "en");
        EXPECT_TRUE(spoken.contains(u", no installed family draws it"_s)) << spoken.toStdString();
        // This text could only appear if the note about the missing glyph were attached to the "A"
        // behind the others.
        EXPECT_FALSE(spoken.contains(u"LATIN CAPITAL LETTER A, U+0041, no installed"_s)) << spoken.toStdString();
        EXPECT_TRUE(spoken.contains(u". characters no installed family draws: "_s)) << spoken.toStdString();
    }
    // A letter the family has, with a mark that no font has: partly missing.
    const ToolTip partly = GlyphSourceToolTipRows(u"A\u0951"_s, field.font, field.fonts, true);
    ASSERT_EQ(partly.rows.size(), 1);
    EXPECT_TRUE(partly.rows[0].missing);
    EXPECT_EQ(partly.rows[0].drawnBy, u"DejaVu Sans ×1 + no installed family draws 1 of its glyphs"_s)
        << partly.rows[0].drawnBy.toStdString();

    // The three jamo form one syllable and so one character, which is why two characters are
    // missing and not four. The name of U+E000 is taken from SpokenName, so its wording is not
    // fixed here.
    const QString jamo = SpokenCharacters(u"A\u1100\u1161\u11A8\uE000"_s, field.font, field.fonts, "en");
    EXPECT_EQ(jamo,
              u"LATIN CAPITAL LETTER A, U+0041, "
              u"HANGUL CHOSEONG KIYEOK + HANGUL JUNGSEONG A + HANGUL JONGSEONG KIYEOK, U+1100 U+1161 U+11A8, "
              u"no installed family draws it, "_s +
                  SpokenName(u"\uE000", "en") +
                  u", U+E000, no installed family draws it. "
                  u"characters: 3 · code points: 5 · UTF-16 units: 5 · UTF-8 bytes: 13. "
                  u"characters no installed family draws: 2"_s)
        << jamo.toStdString();
}

// The rows are a window onto the text that must contain the pointed character. With room for ten,
// three rows come before it where the text allows; near the end the window stops at the last
// character, so 98 gives rows 90 to 99 and mark 8 instead of a window with empty rows.
TEST(GlyphSources, ListsTheRowsAroundThePointedCharacter) {
    const Field field;
    // 100 characters, a flag (two code points, four units) at each tenth.
    QString text;
    for (int i = 0; i < 100; ++i) {
        text += i % 10 == 0 ? u"\U0001F1EF\U0001F1F5"_s : u"A"_s;
    }
    // Turns a character's number into its UTF-16 offset. (character + 9) / 10 counts the flags
    // before it, at four units each, and the rest take one. For 50 there are 5 flags before it, so
    // 5 * 4 + 45 = 65.
    const auto offsetOf = [](int character) { return (character + 9) / 10 * 4 + character - (character + 9) / 10; };
    const struct {
        const char* what;
        // A UTF-16 offset into the text. One inside a flag's four units stands for the whole flag,
        // and both -1 and an offset past the end mean that nothing is pointed at.
        qsizetype pointed;
        // Room for rows, not the number to expect: with 0 the pointed character alone is still
        // shown.
        qsizetype rows;
        qsizetype first;
        qsizetype marked;
        QString before;
        QString more;
    } cases[] = {
        {"none pointed", -1, 10, 0, -1, {}, u"… and 90 more"_s},
        {"the first", 0, 10, 0, 0, {}, u"… and 90 more"_s},
        {"a flag's low surrogate", 2, 10, 0, 0, {}, u"… and 90 more"_s},
        {"in the middle", offsetOf(50), 10, 47, 3, u"… 47 before"_s, u"… and 43 more"_s},
        {"a flag in the middle", offsetOf(60) + 3, 10, 57, 3, u"… 57 before"_s, u"… and 33 more"_s},
        {"near the end", offsetOf(98), 10, 90, 8, u"… 90 before"_s, {}},
        {"the last", offsetOf(99), 10, 90, 9, u"… 90 before"_s, {}},
        {"past the end", 1000, 10, 0, -1, {}, u"… and 90 more"_s},
        {"all fit", offsetOf(70), 100, 0, 70, {}, {}},
        {"no room", offsetOf(70), 0, 70, 0, u"… 70 before"_s, u"… and 29 more"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolTip tip =
            GlyphSourceToolTipRows(text, field.font, field.fonts, true, "en", {c.pointed, static_cast<int>(c.rows)});
        // At least one row, even when there is room for none.
        EXPECT_EQ(tip.rows.size(), std::max<qsizetype>(c.rows, 1));
        EXPECT_EQ(tip.first, c.first);
        EXPECT_EQ(tip.marked, c.marked);
        EXPECT_EQ(tip.before, c.before);
        EXPECT_EQ(tip.more, c.more);
        if (c.marked >= 0) {
            // Flags sit at the multiples of ten, so the window's start plus the mark tells which
            // character the row must hold.
            const bool flag = (c.first + c.marked) % 10 == 0;
            EXPECT_EQ(tip.rows[c.marked].character, flag ? u"\U0001F1EF\U0001F1F5"_s : u"A"_s);
        }
        // The totals describe the whole text whichever rows are shown: ten flags and ninety
        // letters make 10 * 4 + 90 = 130 units.
        EXPECT_EQ(tip.totals, u"characters: 100 · code points: 110 · UTF-16 units: 130 · UTF-8 bytes: 170"_s);
    }
}

// The spoken form is shorter than the tip: an emoji with a readable name is said by that name
// alone, and the families that draw the characters are left out unless none does.
TEST(GlyphSources, SaysTheCharactersByTheirNamesAndCodePointsThenTheTotals) {
    const Field field;
    const QString text = u"\U0001F1EF\U0001F1F5\U0001F469\U0001F3FD\u200D\U0001F4BBA"_s;
    const QString totals = u"characters: 3 · code points: 7 · UTF-16 units: 12 · UTF-8 bytes: 24"_s;
    EXPECT_EQ(SpokenCharacters(text, field.font, field.fonts, "en"),
              u"flag: Japan, U+1F1EF U+1F1F5, woman technologist: medium skin tone, U+1F469 U+1F3FD U+200D U+1F4BB, "
              u"LATIN CAPITAL LETTER A, U+0041. "_s +
                  totals);
    EXPECT_EQ(SpokenCharacters(text, field.font, field.fonts, "ja"),
              u"旗: 日本, U+1F1EF U+1F1F5, 女性技術者: 中間の肌色, U+1F469 U+1F3FD U+200D U+1F4BB, "
              u"LATIN CAPITAL LETTER A, U+0041. "_s +
                  totals);
    // The same limit of 64 characters applies as for the tip, and the totals still count all 65.
    EXPECT_EQ(SpokenCharacters(u"\U0001F6BA"_s.repeated(65), field.font, field.fonts, "en"),
              u"women’s room, U+1F6BA, "_s.repeated(64) + u"… and 1 more. "_s +
                  u"characters: 65 · code points: 65 · UTF-16 units: 130 · UTF-8 bytes: 260"_s);
}

// Offsets are those at which characters start. In this text "A" is at 0, the accented letter at 1,
// the flag at 2 to 5 and the last letter with its mark at 6, so {1, 2, 6} names three whole
// characters, and an offset must bring along all units of its character.
TEST(GlyphSources, NamesTheCharactersTheFieldCuts) {
    const QString accents = u"\u1EBE"_s;
    const QString flag = u"\U0001F1EF\U0001F1F5"_s;
    const QString text = u"A"_s + accents + flag + u"e\u0301"_s;
    EXPECT_EQ(CutCharactersLine(text, {}), QString());
    EXPECT_EQ(CutCharactersLine(text, {1, 2, 6}),
              u"cut off at the field's top or bottom: "_s + accents + u" "_s + flag + u" e\u0301"_s);
    // Past 16, the rest are counted.
    QList<qsizetype> offsets;
    // The repeated letter takes one UTF-16 unit, so 0 to 19 are the starts of all twenty; 16 are
    // written out and 4 counted.
    for (qsizetype i = 0; i < 20; ++i) {
        offsets.append(i);
    }
    EXPECT_EQ(CutCharactersLine(accents.repeated(20), offsets),
              u"cut off at the field's top or bottom: "_s + QStringList(16, accents).join(u' ') + u" … and 4 more"_s);
}

}  // namespace
}  // namespace tarvel::ui
