#include "ErrorPresentation.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>

#include "CodePointList.h"
#include "Messages.h"

namespace tarvel::ui {

EWindowError::EWindowError(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}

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
    if (const auto* convert = dynamic_cast<const EConvertError*>(&error)) {
        return QString::fromStdU16String(convert->message());
    }
    if (const auto* window = dynamic_cast<const EWindowError*>(&error)) {
        return window->message();
    }
    return QString::fromUtf8(error.what());
}

void ShowErrorBox(const QString& message, QWidget* fallbackOwner) {
    QWidget* owner = QApplication::activeWindow();
    if (owner == nullptr) {
        owner = fallbackOwner;
    }
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), ErrorBoxText(message), QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}  // namespace tarvel::ui
