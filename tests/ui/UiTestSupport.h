// Helpers for tests on real widgets.
#pragma once

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>
#include <QStringList>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "../EnvironmentGuard.h"
#include "FontFamilies.h"
#include "TarvelUnit.h"

namespace tarvel::ui {

using test::EnvironmentGuard;

/// The window under test: TForm1 over a fixed family list (by default the
/// fixture's DejaVu Sans and Noto Color Emoji, and "Segoe UI Symbol", the
/// form's own family) with the fixture's colour emoji family, and a
/// type-ahead clock that the test sets.
struct Window {
    explicit Window(QStringList families = {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Color Emoji"),
                                            QStringLiteral("Segoe UI Symbol")})
        : fonts(std::move(families), QStringLiteral("Noto Color Emoji")), form(fonts, [this] { return now; }) {}

    FixedFamilySource fonts;
    qint64 now = 0;
    TForm1 form;
};

/// Keeps the application's style and palette as they were.
class StyleGuard {
public:
    StyleGuard() : style_(QApplication::style()->name()), palette_(QApplication::palette()) {}
    ~StyleGuard() {
        QApplication::setStyle(style_);
        QApplication::setPalette(palette_);
    }
    StyleGuard(const StyleGuard&) = delete;
    StyleGuard& operator=(const StyleGuard&) = delete;

private:
    QString style_;
    QPalette palette_;
};

/// Keeps the clipboard's text as it was.
class ClipboardGuard {
public:
    ClipboardGuard() : text_(QGuiApplication::clipboard()->text()) {}
    ~ClipboardGuard() { QGuiApplication::clipboard()->setText(text_); }
    ClipboardGuard(const ClipboardGuard&) = delete;
    ClipboardGuard& operator=(const ClipboardGuard&) = delete;

private:
    QString text_;
};

/// The items of a combo box, in order.
inline QStringList ComboItems(const QComboBox& combo) {
    QStringList items;
    for (int i = 0; i < combo.count(); ++i) {
        items << combo.itemText(i);
    }
    return items;
}

/// The first and last rows of a picture that hold ink.
struct InkedRowSpan {
    int first = -1;
    int last = -1;
    int Count() const { return first < 0 ? 0 : last - first + 1; }
};

/// The rows of `image`, `margin` pixels in from each edge (a field's
/// border), that hold a pixel clearly unlike `background`.
inline InkedRowSpan InkedRows(const QImage& image, const QColor& background, int margin) {
    InkedRowSpan rows;
    for (int y = margin; y < image.height() - margin; ++y) {
        for (int x = margin; x < image.width() - margin; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::max({std::abs(c.red() - background.red()), std::abs(c.green() - background.green()),
                          std::abs(c.blue() - background.blue())}) > 48) {
                rows.first = rows.first < 0 ? y : rows.first;
                rows.last = y;
                break;
            }
        }
    }
    return rows;
}

/// The rows that `text` covers when a painter draws it on its own in
/// `font`, far from any edge.
inline InkedRowSpan InkedRowsAlone(const QString& text, const QFont& font) {
    QImage image(600, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(100, 200), text);
    painter.end();
    return InkedRows(image, Qt::white, 0);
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
    QRect frame;            // the box on the screen
    QString shownText;      // what its label or text view holds
    bool textFits = false;  // no part of it runs past the edge
    Qt::TextInteractionFlags textInteraction;
    bool accessibleModal = false;  // what assistive technology is told
    QString accessibleDescription;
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
        seen.frame = box->frameGeometry();
        if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box)) {
            seen.accessibleModal = accessible->state().modal;
            seen.accessibleDescription = accessible->text(QAccessible::Description);
        }
        if (const auto* view = box->findChild<QTextEdit*>(QStringLiteral("tarvel_msgbox_text"))) {
            seen.shownText = view->toPlainText();
            seen.textFits = view->document()->idealWidth() <= view->viewport()->width();
            seen.textInteraction = view->textInteractionFlags();
        } else if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            seen.shownText = label->text();
            seen.textFits = label->minimumSizeHint().width() <= label->width();
            seen.textInteraction = label->textInteractionFlags();
        }
        box->button(QMessageBox::Ok)->click();
    });
    poll.start();
    action();
    return seen;
}

}  // namespace tarvel::ui
