#include "Application.h"

#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Accessibility.h"
#include "FontFamilies.h"
#include "TarvelVersion.h"

namespace tarvel::ui {

namespace {

// Qt's messages while the platform plugin starts, held back: when it can't
// reach the display, Qt warns and then ends with a fatal message of its own
// about reinstalling; the user is told only that there is no usable display.
// Once the plugin has started, the held messages are passed on.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
std::vector<HeldMessage> heldMessages;
QtMessageHandler passOn = nullptr;  // the handler before StartupMessageHandler

void StartupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        // Before the application exists, so no translation can be loaded yet.
        std::fputs("tarvel: cannot open the window: no usable display\n", stderr);
        std::_Exit(1);
    }
    if (type == QtDebugMsg) {
        // Qt's debug messages show only when asked for (QT_LOGGING_RULES,
        // QT_DEBUG_PLUGINS): at once, failure or not.
        passOn(type, context, message);
        return;
    }
    heldMessages.push_back({type, QByteArray(context.category != nullptr ? context.category : "default"), message});
}

// Passes the held messages on, once the platform plugin has started.
void ReleaseHeldMessages() {
    for (const HeldMessage& held : heldMessages) {
        const QMessageLogContext context(nullptr, 0, nullptr, held.category.constData());
        passOn(held.type, context, held.text);
    }
    heldMessages.clear();
}

// The installed theme icon, at every size the theme has; the embedded one
// where none is installed (a build that runs from its tree).
void SetWindowIcon() {
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("org.tarvel.Tarvel"), QIcon(QStringLiteral(":/tarvel/org.tarvel.Tarvel.svg"))));
}

// Sets the window icon just after the first window is exposed and painted:
// looking it up in the icon theme and loading the SVG icon engine take
// about a third of what a bare form takes to start, and neither mapping the
// window nor its first paint needs the icon. Qt hands it to every window
// then (_NET_WM_ICON on X11).
class IconAfterFirstExposure final : public QObject {
public:
    explicit IconAfterFirstExposure(QCoreApplication* app) : QObject(app) { app->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && watched->isWindowType()) {
            QCoreApplication::instance()->removeEventFilter(this);
            // Queued, so that the paint this exposure asks for comes first.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    SetWindowIcon();
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};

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
    passOn = qInstallMessageHandler(&StartupMessageHandler);
    // QApplication keeps references to qtArgc and qtArgv for its whole life.
    auto app = std::make_unique<QApplication>(qtArgc, qtArgv);
    qInstallMessageHandler(passOn);
    ReleaseHeldMessages();

    InstallAccessibleFactories();
    LoadTranslations();
    QApplication::setApplicationName(QStringLiteral("Tarvel"));
    QApplication::setApplicationVersion(QStringLiteral(TARVEL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("org.tarvel.Tarvel"));
    new IconAfterFirstExposure(app.get());
    return app;
}

}  // namespace tarvel::ui
