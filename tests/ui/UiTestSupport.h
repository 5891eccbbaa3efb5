// Helpers for tests on real widgets.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace tarvel::ui {

/// The items of a combo box, in order.
inline QStringList ComboItems(const QComboBox& combo) {
    QStringList items;
    for (int i = 0; i < combo.count(); ++i) {
        items << combo.itemText(i);
    }
    return items;
}

/// What the message boxes that an action showed looked like.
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

/// Runs `action`, catching each modal message box it shows: records what the
/// box shows and closes it with its OK button, so that tests drive the real box.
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
