/*
 * Checks which family names a font source reports and which QFont it makes of a chosen name. The
 * Fontconfig tests ask the fonts really installed, so they hold only where the expected packages
 * are present. The tests of the shared rules, the filter on names and the building of the field's
 * font, use FixedFamilySource, whose names and colour family are given by the test. The user's
 * language, which decides on the extra names, is tested separately through the environment
 * variables.
 */
#include "FontFamilies.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

#include "UiTestSupport.h"

namespace tarvel::ui {
namespace {

using namespace Qt::Literals::StringLiterals;

// Collects the names in the order the source hands them over and keeps repeats, so callers can
// test for duplicates.
QStringList Reported(const FontFamilySource& source) {
    QStringList names;
    source.EnumFamilies([&names](const QString& name) { names << name; });
    return names;
}

// The fixture's fonts: fonts-dejavu-core, and fonts-dejavu-extra with its
// width and weight families as second names; IPA Gothic with Japanese second
// names; Noto Color Emoji.
TEST(FontconfigFamilySource, ListsEveryNameOfEveryFontInEnglishAndTheUsersLanguage) {
    const QStringList always = {
        u"DejaVu Sans"_s,     u"DejaVu Sans Condensed"_s,  u"DejaVu Sans Light"_s, u"DejaVu Sans Mono"_s,
        u"DejaVu Serif"_s,    u"DejaVu Serif Condensed"_s, u"IPAGothic"_s,         u"IPAPGothic"_s,
        u"Noto Color Emoji"_s};
    // Second names of the two IPA fonts already listed above; for "ja" they come in addition to
    // the English names, not instead of them.
    const QStringList japanese = {u"IPAゴシック"_s, u"IPA Pゴシック"_s};
    const struct {
        const char* language;
        bool withJapanese;
    } cases[] = {{"", false}, {"en", false}, {"de", false}, {"ja", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const QStringList names = Reported(FontconfigFamilySource(QString::fromLatin1(c.language)));
        for (const QString& name : always) {
            // Exactly once: a family usually has several font files, such as regular and bold, and
            // still must give one name.
            EXPECT_EQ(names.count(name), 1) << name.toStdString();
        }
        for (const QString& name : japanese) {
            EXPECT_EQ(names.count(name), c.withJapanese ? 1 : 0) << name.toStdString();
        }
        // A set drops repeats, so equal sizes mean that no name came twice, including names the
        // lists above do not mention.
        EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size()) << "a name twice";
    }
}

// LC_ALL, LC_MESSAGES and LANG are tried in that order for the locale. LANGUAGE overrides its
// language, but only if a locale other than "C" or "POSIX" is set: "ja" with LC_ALL=C gives an
// empty result, and so does "ja" with no locale at all. Only the first entry of a list such as
// "ja:en" counts, and territory, encoding and modifier are cut off, so "de_DE@euro" gives "de".
TEST(UserLanguageName, LanguageFirstThenTheLocaleVariables) {
    const struct {
        const char* language;
        const char* all;
        const char* messages;
        const char* lang;
        const char* expected;
    } cases[] = {
        {"", "", "", "ja_JP.UTF-8", "ja"},
        {"ja", "", "", "en_US.UTF-8", "ja"},
        {"ja:en", "", "", "en_US.UTF-8", "ja"},
        {"", "", "de_DE@euro", "ja_JP.UTF-8", "de"},
        {"ja", "C", "", "en_US.UTF-8", ""},
        {"ja", "", "", "", ""},
        {"", "", "", "POSIX", ""},
        {"", "pt_BR", "", "", "pt"},
    };
    const char* const variables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    // qputenv changes the environment of the whole test process, so the guard names all four
    // variables the loop overwrites.
    const EnvironmentGuard keep({"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"});
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.language << "|" << c.all << "|" << c.messages << "|" << c.lang);
        const char* const values[] = {c.language, c.all, c.messages, c.lang};
        for (int i = 0; i < 4; ++i) {
            // All four are written for each case, since a value left from the previous case could
            // decide the result.
            qputenv(variables[i], values[i]);
        }
        EXPECT_EQ(UserLanguageName(), QString::fromLatin1(c.expected));
    }
}

TEST(FontconfigFamilySource, NamesTheFaceOfAWeightFamily) {
    // The names are listed once and thrown away before the first Face call, so the faces are
    // checked on a source that has already enumerated.
    const FontconfigFamilySource source(u"en"_s);
    (void)Reported(source);
    // Fontconfig lists the light face under a name of its own, while the font is expected as
    // family "DejaVu Sans" with a weight below normal.
    const QFont light = source.Face(u"DejaVu Sans Light"_s);
    EXPECT_EQ(light.family(), u"DejaVu Sans"_s);
    EXPECT_LT(light.weight(), QFont::Normal);
    EXPECT_EQ(source.Face(u"DejaVu Sans"_s).family(), u"DejaVu Sans"_s);
    // The comma and the trailing space must survive; a name split at the comma would become two
    // families.
    EXPECT_EQ(source.Face(u"Not, Installed "_s).family(), u"Not, Installed "_s);  // whole, as given
    EXPECT_EQ(source.ColourEmojiFamily(), u"Noto Color Emoji"_s);
}

// The position of the sign makes no difference. The two equal names both come through, so this
// source does not remove duplicates.
TEST(FamilySource, LeavesOutNamesWithAnAtSignAnywhere) {
    const FixedFamilySource source({u"@IPAGothic"_s, u"IPA@Gothic"_s, u"IPAGothic@"_s, u"IPAGothic"_s, u"IPAGothic"_s});
    EXPECT_EQ(Reported(source), (QStringList{u"IPAGothic"_s, u"IPAGothic"_s}));
}

TEST(FamilySource, FieldFontTakesTheFaceAndTheColourFamilyBehindAnInstalledOne) {
    // Both the family and the size are set apart from the results, so the test can tell what
    // FieldFont replaces, the families, from what it must carry over, the 40 pixels.
    QFont field(u"Tahoma"_s);
    field.setPixelSize(40);
    const struct {
        const char* name;
        QString chosen;
        QString colour;
        QStringList families;  // of the field's font afterwards
    } cases[] = {
        {"installed family", u"DejaVu Sans"_s, u"Noto Color Emoji"_s, {u"DejaVu Sans"_s, u"Noto Color Emoji"_s}},
        {"the colour family itself, any case", u"noto color EMOJI"_s, u"Noto Color Emoji"_s, {u"noto color EMOJI"_s}},
        {"not installed", u"Not Installed"_s, u"Noto Color Emoji"_s, {u"Not Installed"_s}},
        {"no colour family", u"DejaVu Sans"_s, QString(), {u"DejaVu Sans"_s}},
        {"a name with a comma, whole", u"Not, Installed"_s, u"Noto Color Emoji"_s, {u"Not, Installed"_s}},
        {"nothing chosen: unchanged", QString(), u"Noto Color Emoji"_s, {u"Tahoma"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The source lists the chosen name in each case, even "Not Installed", so being on that
        // list is not what counts as installed. The colour family is added only behind an
        // installed family, and not behind itself even if spelled in another case.
        const FixedFamilySource source({c.chosen}, c.colour);
        const QFont font = source.FieldFont(c.chosen, field);
        EXPECT_EQ(font.families(), c.families);
        EXPECT_EQ(font.pixelSize(), 40);
    }
}

}  // namespace
}  // namespace tarvel::ui
