// Runs GoogleTest cases in an application started as the program starts
// it (StartApplication), on the offscreen platform: for the tests of that
// start itself, each in a process of its own.
#include <gtest/gtest.h>

#include <QByteArray>

#include "Application.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const auto app = tarvel::ui::StartApplication(argv[0]);
    return app ? RUN_ALL_TESTS() : 1;
}
