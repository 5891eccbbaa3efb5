// The application as the program starts it. Its own process, since
// StartApplication creates the one QApplication.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace tarvel::ui {
namespace {

TEST(StartApplication, SetsTheWindowIconOnceTheFirstWindowIsPainted) {
    EXPECT_TRUE(QApplication::windowIcon().isNull());  // not yet: no first paint waits for it
    QWidget window;
    window.resize(100, 50);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::windowIcon().isNull(); }, 5000));
    EXPECT_FALSE(QApplication::windowIcon().pixmap(48).isNull());
    EXPECT_EQ(window.windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
    EXPECT_EQ(QApplication::applicationName(), QStringLiteral("Tarvel"));
    EXPECT_EQ(QApplication::desktopFileName(), QStringLiteral("org.tarvel.Tarvel"));
}

}  // namespace
}  // namespace tarvel::ui
