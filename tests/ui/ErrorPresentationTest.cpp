#include "ErrorPresentation.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <memory>
#include <stdexcept>

#include "UiTestSupport.h"
#include "tarvel/CodePointList.h"
#include "tarvel/Messages.h"

namespace tarvel::ui {
namespace {

using namespace Qt::Literals::StringLiterals;

TEST(ApplicationTitle, IsTheFileNameCutAtTheFirstDotWithTheRestInLowerCase) {
    const struct {
        const char* path;
        const char* title;
    } cases[] = {
        {"/usr/bin/tarvel", "tarvel"}, {"AbcDef.exe", "Abcdef"},  {"C:/Program Files/Tools/AbcDef.exe", "Abcdef"},
        {"/opt/a.b.exe", "a"},         {"/opt/TARVEL", "Tarvel"}, {"/opt/x", "x"},
        {"/opt/ÄÖÜ.bin", "Äöü"},       {"/opt/.hidden", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ApplicationTitleFromPath(QString::fromUtf8(c.path)), QString::fromUtf8(c.title));
    }
}

TEST(ErrorBoxText, AppendsAFullStopAfterUnitsAboveU002E) {
    const struct {
        QString message;
        QString shown;
    } cases[] = {
        {u"'xyz' は整数ではありません"_s, u"'xyz' は整数ではありません."_s},
        {u"ends in a dot."_s, u"ends in a dot."_s},
        {u"ends in a hyphen-"_s, u"ends in a hyphen-"_s},
        {u"ends in a slash/"_s, u"ends in a slash/."_s},  // U+002F
        {u"ends in a space "_s, u"ends in a space "_s},
        {QString(), QString()},
        {QString(QChar(0xDC00)), QString(QChar(0xDC00)) + u'.'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        EXPECT_EQ(ErrorBoxText(c.message), c.shown);
    }
}

TEST(RunHandler, ShowsTheErrorInACriticalPlainTextBoxAndGoesOn) {
    QWidget owner;
    const QString item = u"<b>x</b>\t<img src=x>\u0007"_s;
    bool after = false;
    const SeenBox seen = WatchErrorBoxes([&] {
        RunHandler(&owner, [&] {
            CodePointListToText(item.toStdU16String());
            after = true;
        });
    });
    EXPECT_FALSE(after);  // the handler ended where it threw
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.text, u"'"_s + item + u"' は整数ではありません."_s);
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(seen.title, ApplicationTitle());
    EXPECT_TRUE(seen.modal);
    EXPECT_EQ(seen.owner, &owner);
    EXPECT_TRUE(seen.accessibleModal);
    EXPECT_EQ(seen.accessibleDescription, seen.text);
    EXPECT_EQ(seen.shownText, seen.text);
    EXPECT_TRUE(seen.textFits);
}

TEST(RunHandler, WrapsALongItemAnywhereAndKeepsTheBoxOnTheScreen) {
    QWidget owner;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const int digits : {400, 5000}) {
        SCOPED_TRACE(digits);
        const QString item = QString(u'7').repeated(digits) + u'x';
        const SeenBox seen =
            WatchErrorBoxes([&] { RunHandler(&owner, [&] { (void)CodePointListToText(item.toStdU16String()); }); });
        EXPECT_EQ(seen.text, u"'"_s + item + u"' は整数ではありません."_s);  // whole, and plain
        EXPECT_EQ(seen.format, Qt::PlainText);
        EXPECT_EQ(seen.shownText, seen.text);
        EXPECT_TRUE(seen.textInteraction.testFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard));
        EXPECT_TRUE(screen.contains(seen.frame)) << seen.frame.width() << "x" << seen.frame.height();
        EXPECT_TRUE(seen.textFits);
    }
}

TEST(RunHandler, ShowsOtherErrorsByTheirMessage) {
    const SeenBox window = WatchErrorBoxes(
        [] { RunHandler(nullptr, [] { throw EWindowError(QStringView(kCannotInsertLine).toString()); }); });
    EXPECT_EQ(window.text, u"行を挿入できません."_s);
    const SeenBox other =
        WatchErrorBoxes([] { RunHandler(nullptr, [] { throw std::runtime_error("out of memory"); }); });
    EXPECT_EQ(other.text, u"out of memory."_s);
    const SeenBox none = WatchErrorBoxes([] { RunHandler(nullptr, [] {}); });
    EXPECT_EQ(none.count, 0);
}

// The error box speaks Japanese; the system's fonts (not the test fixture)
// must be able to draw every character of it.
TEST(ErrorMessageFont, TheSystemHasAFontForEveryCharacter) {
    const std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> config(FcConfigCreate(), &FcConfigDestroy);
    ASSERT_TRUE(FcConfigParseAndLoad(config.get(), reinterpret_cast<const FcChar8*>("/etc/fonts/fonts.conf"), FcTrue));
    ASSERT_TRUE(FcConfigBuildFonts(config.get()));
    const std::unique_ptr<FcCharSet, decltype(&FcCharSetDestroy)> chars(FcCharSetCreate(), &FcCharSetDestroy);
    for (const char32_t c : std::u32string(U"'%s' は整数ではありません.行を挿入できません")) {
        FcCharSetAddChar(chars.get(), c);
    }
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), &FcPatternDestroy);
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, chars.get());
    const std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr)), &FcObjectSetDestroy);
    const std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(
        FcFontList(config.get(), pattern.get(), objects.get()), &FcFontSetDestroy);
    ASSERT_NE(fonts, nullptr);
    EXPECT_GT(fonts->nfont, 0) << "install a Japanese font, e.g. fonts-ipafont-gothic";
}

}  // namespace
}  // namespace tarvel::ui
