// Catches the next modal message box while an action runs, records what it
// shows and closes it with its OK button, so that tests drive the real box.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>

namespace tarvel::ui {

struct SeenBox {
    int count = 0;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::TextFormat format = Qt::AutoText;
    bool modal = false;
    QWidget* owner = nullptr;
};

inline SeenBox WatchErrorBoxes(const std::function<void()>& action) {
    SeenBox seen;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        ++seen.count;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        seen.format = box->textFormat();
        seen.modal = box->isModal();
        seen.owner = box->parentWidget();
        box->button(QMessageBox::Ok)->click();
    });
    poll.start();
    action();
    return seen;
}

}  // namespace tarvel::ui
