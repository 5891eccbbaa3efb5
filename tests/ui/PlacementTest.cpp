/*
 * Checks where a window frame is put, first as a pure calculation on sizes, then as the one move
 * made when a real widget is first shown. The second test takes its expected position from the
 * function that the first one checks against plain arithmetic.
 */
#include "Placement.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tarvel::ui {
namespace {

// On an 800 by 800 screen at the origin the small frame goes to (350, 375). A frame three times
// that size would centre at (-800, -800), so the desktop's corner is expected instead.
TEST(Placement, CentresAFrameOnThePrimaryScreenButNeverOffTheDesktop) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    const struct {
        const char* name;
        QSize frame;
        QPoint expected;
    } cases[] = {
        {"small frame", {100, 50}, {screen.x() + (screen.width() - 100) / 2, screen.y() + (screen.height() - 50) / 2}},
        {"the screen's size", screen.size(), screen.topLeft()},
        {"wider and taller than the screen", screen.size() * 3, desktop.topLeft()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CentredFramePosition(c.frame, QPoint(7, 7)), c.expected);
    }
}

TEST(Placement, CentresAnyWindowAtItsFirstShowOnly) {
    QWidget window;
    window.setGeometry(3, 4, 200, 100);
    CentreAtFirstShow(window);
    EXPECT_EQ(window.pos(), QPoint(3, 4));  // nothing before it is shown
    window.show();
    EXPECT_EQ(window.frameGeometry().topLeft(), CentredFramePosition(window.frameGeometry().size(), QPoint()));
    window.move(10, 10);
    window.hide();
    window.show();
    EXPECT_EQ(window.pos(), QPoint(10, 10));
}

}  // namespace
}  // namespace tarvel::ui
