// The window is never rescaled, whatever scale the environment asks for.
// Its own process, since the scale is fixed when QApplication starts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "Application.h"
#include "FontFamilies.h"
#include "TarvelUnit.h"

namespace tarvel::ui {
namespace {

TEST(DisplayEnvironment, IgnoresScaleFactorsAndPhysicalDpi) {
    const FixedFamilySource fonts({});
    TForm1 form(fonts);
    form.show();
    EXPECT_EQ(form.devicePixelRatio(), 1.0);
    EXPECT_EQ(form.logicalDpiX(), 96);
    EXPECT_EQ(form.logicalDpiY(), 96);
    EXPECT_EQ(form.size(), QSize(334, 161));
    EXPECT_EQ(form.Edit2->fontInfo().pixelSize(), 40);
}

}  // namespace
}  // namespace tarvel::ui

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "1");
    qputenv("QT_SCALE_FACTOR", "2");
    qputenv("QT_SCREEN_SCALE_FACTORS", "3");
    qputenv("QT_USE_PHYSICAL_DPI", "1");
    qputenv("QT_FONT_DPI", "192");
    tarvel::ui::PrepareDisplayEnvironment();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
