// The window speaks the user's language: run under LANG=ja_JP.UTF-8, LANG=C,
// and LANGUAGE=ja with LANG=en_US.UTF-8 or LANG=C (TARVEL_EXPECT_LANGUAGE
// says which language each run expects). Its own process,
// since the translations are installed as the application starts.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

#include "EmojiVersions.h"
#include "FontFamilies.h"
#include "TarvelUnit.h"

namespace tarvel::ui {
namespace {

using namespace Qt::Literals::StringLiterals;

bool Japanese() { return qEnvironmentVariable("TARVEL_EXPECT_LANGUAGE") == u"ja"; }

TEST(Translation, TheProgramsOwnTextsFollowTheLocale) {
    const FixedFamilySource fonts({});
    TForm1 form(fonts);
    EXPECT_EQ(form.Button1->accessibleName(), Japanese() ? u"Button1、変換"_s : u"Button1, convert"_s);
    EXPECT_EQ(form.Edit2->accessibleName(), Japanese() ? u"文字"_s : u"Characters"_s);
    EXPECT_EQ(form.Button1->text(), u"Button1"_s);  // the design captions stay
    EXPECT_EQ(form.windowTitle(), u"Form1"_s);
}

TEST(Translation, TheChoosersFamilyNamesFollowTheSameLanguage) {
    // The fixture's IPA Gothic has Japanese second names.
    const FontconfigFamilySource fonts;
    TForm1 form(fonts);
    EXPECT_EQ(form.ComboBox1->findText(u"IPAゴシック"_s) >= 0, Japanese());
    EXPECT_GE(form.ComboBox1->findText(u"IPAGothic"_s), 0);
}

TEST(Translation, TheCharacterNamesFollowTheSameLanguage) {
    const FixedFamilySource fonts({});
    TForm1 form(fonts);
    form.Edit2->setText(u"\U0001F1EF\U0001F1F5"_s);
    EXPECT_TRUE(form.Edit2->accessibleDescription().endsWith(
        Japanese()
            ? u": 旗: 日本, U+1F1EF U+1F1F5. 文字: 1 · コードポイント: 2 · UTF-16 コードユニット: 4 · UTF-8 バイト: 8"_s
            : u": flag: Japan, U+1F1EF U+1F1F5. characters: 1 · code points: 2 · UTF-16 units: 4 · UTF-8 bytes: 8"_s))
        << form.Edit2->accessibleDescription().toStdString();
}

TEST(Translation, TheNoteOnTheColourFontFollowsTheSameLanguage) {
    const QString colour = u"Noto Color Emoji"_s;
    const FixedFamilySource fonts({u"DejaVu Sans"_s, colour}, colour);
    const int covered = CoveredEmojiVersion(colour);
    if (covered == 0 || covered >= 160) {
        GTEST_SKIP() << "skipped: the fixture's colour family draws no Emoji version, or Emoji 16.0";
    }
    TForm1 form(fonts);
    form.Edit2->setText(u"\U0001FAE9"_s);  // FACE WITH BAGS UNDER EYES, Emoji 16.0
    const QString drawn = QStringLiteral("%1.%2").arg(covered / 10).arg(covered % 10);
    EXPECT_TRUE(form.Edit2->accessibleDescription().endsWith(
        Japanese() ? u". Emoji 16.0: インストールされている Noto Color Emoji (Emoji "_s + drawn +
                         u" まで描けます) より新しい絵文字です"_s
                   : u". Emoji 16.0: newer than the installed Noto Color Emoji, which draws Emoji "_s + drawn))
        << form.Edit2->accessibleDescription().toStdString();
}

TEST(Translation, QtsOwnTextsFollowTheLocaleToo) {
    // From qtbase_ja.qm of qt6-translations-l10n.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), Japanese() ? u"キャンセル"_s : u"Cancel"_s);
}

}  // namespace
}  // namespace tarvel::ui
