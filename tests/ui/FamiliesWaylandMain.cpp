// The program's window with the families window opened as the user opens
// it, on whatever platform it is started on: the Menu key's context menu
// event on Edit2, then "Show in every family…", for the flag of Japan.
// Runs until it is ended; wayland_families.sh reads it through AT-SPI.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <cstdio>

#include "Application.h"
#include "FontFamilies.h"
#include "TarvelUnit.h"

int main(int argc, char** argv) {
    const auto app = tarvel::ui::StartApplication(argc > 0 ? argv[0] : nullptr);
    if (!app) {
        return 1;
    }
    const tarvel::ui::FontconfigFamilySource fonts;
    tarvel::ui::TForm1 form(fonts);
    form.show();
    form.Edit1->setText(QStringLiteral("#$1F1EF#$1F1F5"));
    form.Button1Click();
    QTimer::singleShot(0, &form, [&form] {
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), form.Edit2->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(form.Edit2, &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QAction* entry = menu != nullptr ? menu->findChild<QAction*>(QStringLiteral("ShowInEveryFamily")) : nullptr;
        if (entry == nullptr) {
            std::fputs("no \"Show in every family\" entry in Edit2's menu\n", stderr);
            QApplication::exit(1);
            return;
        }
        menu->close();
        entry->trigger();
    });
    return QApplication::exec();
}
