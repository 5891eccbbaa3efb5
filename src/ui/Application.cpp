#include "Application.h"

#include <QIcon>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "TarvelVersion.h"

namespace tarvel::ui {

namespace {

// While the platform plugin starts, a fatal message means it could not reach
// the display: report it plainly and exit instead of aborting with a core.
void StartupMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    std::fprintf(stderr, "%s\n", qPrintable(message));
    if (type == QtFatalMsg) {
        std::fputs("tarvel: cannot open the window: no usable display\n", stderr);
        std::_Exit(1);
    }
}

}  // namespace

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

std::unique_ptr<QApplication> StartApplication(char* programPath) {
    PrepareDisplayEnvironment();
    if (!HasDisplay()) {
        std::fputs("tarvel: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n", stderr);
        return nullptr;
    }
    const QtMessageHandler previous = qInstallMessageHandler(&StartupMessageHandler);
    // QApplication keeps references to these for its whole life.
    static char fallbackName[] = "tarvel";
    static char* qtArgv[] = {programPath != nullptr ? programPath : fallbackName, nullptr};
    static int qtArgc = 1;
    auto app = std::make_unique<QApplication>(qtArgc, qtArgv);
    qInstallMessageHandler(previous);

    QApplication::setApplicationName(QStringLiteral("Tarvel"));
    QApplication::setApplicationVersion(QStringLiteral(TARVEL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("tarvel"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tarvel/tarvel.svg")));
    return app;
}

}  // namespace tarvel::ui
