#include "Application.h"

#include <QCoreApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>

#include "Accessibility.h"
#include "FontFamilies.h"
#include "TarvelVersion.h"

namespace tarvel::ui {

namespace {

// While the platform plugin starts, a fatal message means it could not reach
// the display: report it plainly and exit instead of aborting with a core.
void StartupMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    std::fprintf(stderr, "%s\n", qPrintable(message));
    if (type == QtFatalMsg) {
        // Before the application exists, so no translation can be loaded yet.
        std::fputs("tarvel: cannot open the window: no usable display\n", stderr);
        std::_Exit(1);
    }
}

}  // namespace

void LoadTranslations() {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        return;
    }
    // The user's language as the whole program decides it (LANGUAGE first),
    // not QLocale's own reading of the environment.
    const QString language = UserLanguageName();
    if (language.isEmpty()) {
        return;  // the C locale: the texts as written
    }
    const QLocale locale(language);
    auto* own = new QTranslator(app);
    if (own->load(locale, QStringLiteral("tarvel"), QStringLiteral("_"), QStringLiteral(":/tarvel/i18n"))) {
        QCoreApplication::installTranslator(own);
    } else {
        delete own;
    }
    auto* qt = new QTranslator(app);
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt);
    } else {
        delete qt;
    }
}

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
    static char fallbackName[] = "tarvel";
    static char* qtArgv[] = {programPath != nullptr ? programPath : fallbackName, nullptr};
    static int qtArgc = 1;
    if (!HasDisplay()) {
        // No window, but the message in the user's language all the same.
        const QCoreApplication core(qtArgc, qtArgv);
        LoadTranslations();
        const QString message = QCoreApplication::translate(
            "Application", "tarvel: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)");
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        return nullptr;
    }
    const QtMessageHandler previous = qInstallMessageHandler(&StartupMessageHandler);
    // QApplication keeps references to qtArgc and qtArgv for its whole life.
    auto app = std::make_unique<QApplication>(qtArgc, qtArgv);
    qInstallMessageHandler(previous);

    InstallAccessibleFactories();
    LoadTranslations();
    QApplication::setApplicationName(QStringLiteral("Tarvel"));
    QApplication::setApplicationVersion(QStringLiteral(TARVEL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("org.tarvel.Tarvel"));
    // The installed theme icon, at every size the theme has; the embedded
    // one where none is installed (a build that runs from its tree).
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("org.tarvel.Tarvel"), QIcon(QStringLiteral(":/tarvel/org.tarvel.Tarvel.svg"))));
    return app;
}

}  // namespace tarvel::ui
