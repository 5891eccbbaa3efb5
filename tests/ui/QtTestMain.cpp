// Runs GoogleTest cases against real widgets on the offscreen platform, with
// the fontconfig fixture, before anything in Qt touches a font.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

#include "Accessibility.h"
#include "Application.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qputenv("FONTCONFIG_FILE", TARVEL_TEST_FONTS_CONF);
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        QDir().mkpath(QStringLiteral(TARVEL_TEST_RUNTIME_DIR));
        QFile::setPermissions(QStringLiteral(TARVEL_TEST_RUNTIME_DIR),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", TARVEL_TEST_RUNTIME_DIR);
    }
    tarvel::ui::PrepareDisplayEnvironment();
    QApplication app(argc, argv);
    tarvel::ui::InstallAccessibleFactories();
    return RUN_ALL_TESTS();
}
