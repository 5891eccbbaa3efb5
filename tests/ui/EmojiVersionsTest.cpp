#include "EmojiVersions.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <cstdio>

#include "FontFamilies.h"
#include "GlyphSources.h"

namespace tarvel::ui {
namespace {

using namespace Qt::Literals::StringLiterals;

const QString kColour = u"Noto Color Emoji"_s;

// The one character of `text`.
Character Only(const QString& text) {
    Character only;
    int count = 0;
    ForEachCharacter(text.toStdU16String(), [&](std::u16string_view, const Character& c) {
        only = c;
        ++count;
        return true;
    });
    EXPECT_EQ(count, 1) << text.toStdString();
    return only;
}

TEST(EmojiVersions, VersionLabelOfEachCharacter) {
    const struct {
        QString text;
        QString label;
    } cases[] = {
        {u"A"_s, u"Unicode 1.1"_s},
        {u"\U0001F525"_s, u"Emoji 0.6"_s},
        {u"\U0001F426\u200D\U0001F525"_s, u"Emoji 15.1"_s},
        {u"\U0001FAE9"_s, u"Emoji 16.0"_s},
        {u"e\u0301"_s, u"Unicode 1.1"_s},
        {u"\U0001FAC8"_s, u"Emoji 17.0"_s},
        {u"\U00050000"_s, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(VersionLabel(c.text, Only(c.text)), c.label);
    }
}

// Debian 12's Noto Color Emoji (2.042) draws Emoji 15.1: worked out from its
// glyphs, and said for each emoji newer than that, in the tooltip too.
TEST(EmojiVersions, WhereTheColourFontFallsBehind) {
    if (!QFontDatabase::families().contains(kColour)) {
        GTEST_SKIP() << "skipped: Noto Color Emoji is not installed";
    }
    const int covered = CoveredEmojiVersion(kColour);
    ASSERT_GE(covered, 150);
    std::printf("Noto Color Emoji draws Emoji %d.%d\n", covered / 10, covered % 10);
    const QString drawn = QStringLiteral("%1.%2").arg(covered / 10).arg(covered % 10);
    const struct {
        QString text;
        int version;  // times ten; the note is expected when newer than what the font draws
    } cases[] = {
        {u"\U0001FAE9"_s, 160}, {u"\U0001F1E8\U0001F1F6"_s, 160},
        {u"\U0001FAC8"_s, 170}, {u"\U0001F426\u200D\U0001F525"_s, 151},
        {u"\U0001F525"_s, 6},   {u"A"_s, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString note = FontBehindNote(c.text, Only(c.text), kColour);
        if (c.version > covered) {
            EXPECT_EQ(note,
                      QStringLiteral("Emoji %1.%2: newer than the installed Noto Color Emoji, which draws Emoji %3")
                          .arg(c.version / 10)
                          .arg(c.version % 10)
                          .arg(drawn));
        } else {
            EXPECT_TRUE(note.isEmpty()) << note.toStdString();
        }
        EXPECT_TRUE(FontBehindNote(c.text, Only(c.text), QString()).isEmpty());
    }
    // Each note once, in the order of the characters.
    const QStringList notes =
        FontBehindNotes(u"\U0001FAC8\U0001FAE9A\U0001FAE9\U0001F1E8\U0001F1F6"_s, kColour, kDescribedCharacters);
    QStringList expected;
    for (const int version : {170, 160}) {
        if (version > covered) {
            expected.append(FontBehindNote(version == 170 ? u"\U0001FAC8"_s : u"\U0001FAE9"_s,
                                           Only(version == 170 ? u"\U0001FAC8"_s : u"\U0001FAE9"_s), kColour));
        }
    }
    EXPECT_EQ(notes, expected);
    EXPECT_TRUE(FontBehindNotes(u"\U0001FAE9"_s, kColour, 0).isEmpty());

    // The tooltip's rows carry the version; its lines, the note.
    const FixedFamilySource fonts{{u"DejaVu Sans"_s, kColour}, kColour};
    QFont field;
    field.setPixelSize(40);
    const ToolTip tip = GlyphSourceToolTipRows(u"\U0001FAE9\U0001F426\u200D\U0001F525"_s,
                                               fonts.FieldFont(u"DejaVu Sans"_s, field), fonts, true, "en");
    ASSERT_EQ(tip.rows.size(), 2);
    EXPECT_EQ(tip.rows[0].version, u"Emoji 16.0"_s);
    EXPECT_EQ(tip.rows[1].version, u"Emoji 15.1"_s);
    EXPECT_EQ(tip.rows[0].name, u"FACE WITH BAGS UNDER EYES"_s);  // CLDR says the same
    if (covered < 160) {
        EXPECT_EQ(tip.fontNotes, QStringList{FontBehindNote(u"\U0001FAE9"_s, Only(u"\U0001FAE9"_s), kColour)});
    }
}

}  // namespace
}  // namespace tarvel::ui
