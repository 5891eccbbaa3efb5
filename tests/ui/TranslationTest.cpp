// The window speaks the user's language: run once under LANG=ja_JP.UTF-8 and
// once under LANG=C (TARVEL_EXPECT_LANGUAGE says which). Its own process,
// since the translations are installed as the application starts.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

#include "Application.h"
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

TEST(Translation, QtsOwnTextsFollowTheLocaleToo) {
    // From qtbase_ja.qm of qt6-translations-l10n.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), Japanese() ? u"キャンセル"_s : u"Cancel"_s);
}

}  // namespace
}  // namespace tarvel::ui

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const auto app = tarvel::ui::StartApplication(argv[0]);
    return app ? RUN_ALL_TESTS() : 1;
}
