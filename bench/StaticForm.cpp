// Baselines for start-up: the same window without font enumeration, and
// (with --empty) a bare empty Qt window of the same size and caption.
#include <QString>
#include <QWidget>
#include <cstring>

#include "Application.h"
#include "FontFamilies.h"
#include "TarvelUnit.h"

int main(int argc, char** argv) {
    const bool empty = argc > 1 && std::strcmp(argv[1], "--empty") == 0;
    const auto app = tarvel::ui::StartApplication(argv[0]);
    if (!app) {
        return 1;
    }
    if (empty) {
        QWidget window;
        window.setWindowTitle(QStringLiteral("Form1"));
        window.resize(334, 161);
        window.show();
        return QApplication::exec();
    }
    const tarvel::ui::FixedFamilySource noFonts({});
    tarvel::ui::TForm1 form(noFonts);
    form.show();
    return QApplication::exec();
}
