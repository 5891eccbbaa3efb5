#include "ErrorPresentation.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QStringList>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "X11Window.h"
#include "tarvel/Error.h"
#include "tarvel/Messages.h"

namespace tarvel::ui {

QString ApplicationTitleFromPath(const QString& executablePath) {
    QString title = QFileInfo(executablePath).fileName();
    const qsizetype dot = title.indexOf(u'.');
    if (dot >= 0) {
        title.truncate(dot);
    }
    if (title.size() > 1) {
        title = title.left(1) + title.mid(1).toLower();
    }
    return title;
}

QString ApplicationTitle() { return ApplicationTitleFromPath(QCoreApplication::applicationFilePath()); }

QString ErrorBoxText(const QString& message) {
    return QString::fromStdU16String(PresentedMessage(message.toStdU16String()));
}

QString MessageOf(const std::exception& error) {
    if (const auto* own = dynamic_cast<const Error*>(&error)) {
        return QString::fromStdU16String(own->message());
    }
    return QString::fromUtf8(error.what());
}

namespace {

// QMessageBox's label wraps only between words, so an item of hundreds of
// digits would run past the box's edge and be cut off. Such a text is shown
// instead in a read-only text view in the label's place, which wraps
// anywhere, keeps the text plain, whole, selectable and copyable, and
// scrolls when even that is taller than the screen allows.
void WrapLongText(QMessageBox& box) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const QScreen* screen = box.screen();
    if (label == nullptr || grid == nullptr || screen == nullptr) {
        return;
    }
    const QRect available = screen->availableGeometry();
    const int widest = std::min(500, available.width() / 2);
    const QFontMetrics metrics(label->font());
    const QStringList words = box.text().split(u' ');
    const bool fits = std::all_of(words.begin(), words.end(),
                                  [&](const QString& word) { return metrics.horizontalAdvance(word) <= widest; });
    if (fits) {
        return;
    }
    auto* view = new QTextEdit(&box);
    view->setObjectName(QStringLiteral("tarvel_msgbox_text"));
    view->setReadOnly(true);
    view->setAcceptRichText(false);
    view->setPlainText(box.text());
    view->setFont(label->font());
    view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    view->setLineWrapMode(QTextEdit::FixedPixelWidth);
    view->setLineWrapColumnOrWidth(widest);
    view->setFrameShape(QFrame::NoFrame);
    view->viewport()->setAutoFillBackground(false);
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height the text takes at that width, measured apart: the view's
    // own document is laid out only once the view has its size.
    QTextDocument measure;
    measure.setDefaultFont(view->font());
    measure.setDefaultTextOption(view->document()->defaultTextOption());
    measure.setDocumentMargin(view->document()->documentMargin());
    measure.setPlainText(box.text());
    measure.setTextWidth(widest);
    const int height = static_cast<int>(std::ceil(measure.size().height())) + 2 * view->frameWidth();
    view->setFixedSize(widest + view->verticalScrollBar()->sizeHint().width(),
                       std::min(height, available.height() / 2));
    delete grid->replaceWidget(label, view);  // the label's old layout item is ours to delete
    label->hide();
}

}  // namespace

void ShowErrorBox(const QString& message, QWidget* fallbackOwner) {
    QWidget* owner = QApplication::activeWindow();
    if (owner == nullptr) {
        owner = fallbackOwner;
    }
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), ErrorBoxText(message), QMessageBox::Ok, owner);
    box.setObjectName(QString::fromLatin1(kErrorBoxName));
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    WrapLongText(box);
    box.setWindowModality(Qt::ApplicationModal);
    // Once the box is shown, when Qt has written its caption.
    if (box.windowTitle().isEmpty()) {
        QTimer::singleShot(0, &box, [&box] { X11ClearCaption(box); });
    }
    box.exec();
}

}  // namespace tarvel::ui
