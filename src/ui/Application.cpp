#include "Application.h"

#include <QApplication>
#include <QIcon>
#include <QString>

#include "TarvelVersion.h"

namespace tarvel::ui {

void PrepareDisplayEnvironment() {
    // QT_ENABLE_HIGHDPI_SCALING=0 alone does not stop the explicit factors.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_FONT_DPI", "96");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qunsetenv("QT_USE_PHYSICAL_DPI");
}

bool HasDisplay() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool desktop = platform.isEmpty() || platform.startsWith("xcb") || platform.startsWith("wayland");
    return !desktop || !qgetenv("DISPLAY").isEmpty() || !qgetenv("WAYLAND_DISPLAY").isEmpty();
}

void ConfigureApplication(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("Tarvel"));
    QApplication::setApplicationVersion(QStringLiteral(TARVEL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("tarvel"));
    app.setWindowIcon(QIcon(QStringLiteral(":/tarvel/tarvel.svg")));
}

}  // namespace tarvel::ui
