// Tarvel, a design name kept as it is: the tarvel program, one window, no
// command line of its own.
#include "Application.h"
#include "FontFamilies.h"
#include "TarvelUnit.h"

int main(int argc, char** argv) {
    // Every argument is ignored, Qt's own options included.
    const auto app = tarvel::ui::StartApplication(argc > 0 ? argv[0] : nullptr);
    if (!app) {
        return 1;
    }
    const tarvel::ui::FontconfigFamilySource fonts;
    tarvel::ui::TForm1 form(fonts);
    form.show();
    return QApplication::exec();
}
