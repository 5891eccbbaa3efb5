// The tarvel program: one window, no command line of its own.
#include <QApplication>
#include <cstdio>

#include "Application.h"
#include "FontFamilies.h"
#include "TarvelUnit.h"

int main(int argc, char** argv) {
    tarvel::ui::PrepareDisplayEnvironment();
    if (!tarvel::ui::HasDisplay()) {
        std::fputs("tarvel: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    tarvel::ui::ConfigureApplication(app);
    const tarvel::ui::FontconfigFamilySource fonts;
    tarvel::ui::TForm1 form(fonts);
    form.show();
    return QApplication::exec();
}
