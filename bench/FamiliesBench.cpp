// The families window over the installed families, opened as the user opens
// it in a fresh process: the main window with the flag of Japan (or the code
// point list LIST) in Edit2, then "Show in every family…" from Edit2's
// context menu. Prints the milliseconds from the click to the first row and
// to the last, and the longest time the main window's event loop went
// unserved from the click on (the longest pause a user could see); the
// window stays shown, so the rows in view are painted, fonts loaded, as
// they come, and then open for a second. With --alone it shows the main
// window alone for as long, for the peak memory to compare with; with
// --scroll it then scrolls the list through to its end, painting every row.
// Usage: tarvel_families_bench [--alone | --scroll] [LIST]
//        (prints "first F ms, all A ms, pause P ms, R rows", then the
//        process's resident memory, its own and that of mapped files)
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

#include "Application.h"
#include "FamiliesWindow.h"
#include "FontFamilies.h"
#include "TarvelUnit.h"

namespace {

using tarvel::ui::FamiliesWindow;
using tarvel::ui::TForm1;

// The entry of Edit2's menu, as the Menu key opens it.
QAction* ShowInEveryFamily(TForm1& form) {
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), form.Edit2->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(form.Edit2, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QAction* entry = menu != nullptr ? menu->findChild<QAction*>(QStringLiteral("ShowInEveryFamily")) : nullptr;
    if (menu != nullptr) {
        menu->close();
    }
    return entry;
}

// Serves the event loop until `done` holds or `ms` milliseconds have passed;
// whether it holds.
bool WaitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() >= ms) {
            loop.quit();
        }
    });
    poll.start();
    if (!done()) {
        loop.exec();
    }
    return done();
}

// "anon A MiB, file F MiB": what the process holds now, its own memory
// apart from the pages of files it maps (font files above all).
void PrintResident() {
    FILE* status = std::fopen("/proc/self/status", "r");
    long anon = -1;
    long file = -1;
    char line[256];
    while (status != nullptr && std::fgets(line, sizeof line, status) != nullptr) {
        std::sscanf(line, "RssAnon: %ld", &anon);
        std::sscanf(line, "RssFile: %ld", &file);
    }
    if (status != nullptr) {
        std::fclose(status);
    }
    std::printf("resident: anon %.1f MiB, file %.1f MiB\n", anon / 1024.0, file / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    const bool alone = argc > 1 && std::strcmp(argv[1], "--alone") == 0;
    const bool scroll = argc > 1 && std::strcmp(argv[1], "--scroll") == 0;
    const int at = alone || scroll ? 2 : 1;
    const char* list = argc > at ? argv[at] : "#$1F1EF#$1F1F5";
    const auto app = tarvel::ui::StartApplication(argv[0]);
    if (!app) {
        return 1;
    }
    const tarvel::ui::FontconfigFamilySource fonts;
    TForm1 form(fonts);
    form.show();
    form.Edit1->setText(QString::fromUtf8(list));
    try {
        form.Button1Click();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
    WaitFor([] { return false; }, 300);  // mapped and painted
    if (alone) {
        WaitFor([] { return false; }, 1000);
        PrintResident();
        return 0;
    }
    QAction* entry = ShowInEveryFamily(form);
    if (entry == nullptr) {
        std::fputs("no \"Show in every family\" entry in Edit2's menu\n", stderr);
        return 1;
    }
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 pause = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
        const qint64 now = clock.elapsed();
        pause = std::max(pause, now - last);
        last = now;
    });
    clock.start();
    entry->trigger();
    QPointer<FamiliesWindow> window = form.findChild<FamiliesWindow*>();
    if (window == nullptr) {
        std::fputs("the families window did not open\n", stderr);
        return 1;
    }
    pause = last = clock.elapsed();  // what opening it took on the main thread
    qint64 first = -1;
    QObject::connect(&window->rows(), &QAbstractItemModel::rowsInserted, &tick, [&] {
        if (first < 0) {
            first = clock.elapsed();
        }
    });
    tick.start();
    if (!WaitFor([&window] { return window->IsComplete(); }, 60000)) {
        std::fputs("the families were not all measured within 60 s\n", stderr);
        return 1;
    }
    const qint64 all = clock.elapsed();
    // The rows in view painted and the window left open for as long as the
    // main window alone is shown, still timed for pauses.
    WaitFor([] { return false; }, 1000);
    tick.stop();
    if (scroll) {
        // Every row painted once, a page at a time, as a user scrolling to
        // the end sees them: each family's font loaded.
        auto* view = window->findChild<QListView*>(QStringLiteral("FamiliesList"));
        QScrollBar* bar = view->verticalScrollBar();
        for (int value = 0; value <= bar->maximum(); value += std::max(1, bar->pageStep())) {
            bar->setValue(value);
            view->viewport()->repaint();
        }
    }
    std::printf("first %lld ms, all %lld ms, pause %lld ms, %d rows\n", static_cast<long long>(first),
                static_cast<long long>(all), static_cast<long long>(pause), window->rows().rowCount());
    PrintResident();
    return 0;
}
