// The default presentation of an error that escapes an event handler.
#pragma once

#include <QString>
#include <exception>

#include "tarvel/Error.h"

class QWidget;

namespace tarvel::ui {

/// An error of the window itself, carrying its finished message.
class EWindowError : public Error {
public:
    explicit EWindowError(const QString& message) : Error(message.toStdU16String()) {}
};

/// The object name of the error box, by which assistive technology is given
/// its own description of the box.
inline constexpr char kErrorBoxName[] = "tarvel_error_box";

/// The application title for an executable path: the file name without its
/// directory, cut before its first ".", every character after the first in
/// lower case. "/x/AbcDef.exe" gives "Abcdef"; "a.b.exe" gives "a".
QString ApplicationTitleFromPath(const QString& executablePath);

/// The title of this process, from its executable's path.
QString ApplicationTitle();

/// The text an error box shows: `message`, with "." appended when its last
/// UTF-16 unit is above U+002E.
QString ErrorBoxText(const QString& message);

/// Shows `message` in a modal box owned by the active window (else by
/// `fallbackOwner`): the Critical icon, one OK button, ApplicationTitle() as
/// caption and ErrorBoxText(message) as plain text, never markup.
void ShowErrorBox(const QString& message, QWidget* fallbackOwner);

/// The message of any error, as the box shows it.
QString MessageOf(const std::exception& error);

/// Runs `handler`; an exception ends it where it was thrown and is shown by
/// ShowErrorBox, and the program goes on.
template <class Handler>
void RunHandler(QWidget* owner, Handler&& handler) {
    QString message;
    try {
        handler();
        return;
    } catch (const std::exception& error) {
        message = MessageOf(error);
    }
    // Shown after the catch block, so that the exception is gone before the
    // box's own event loop runs further handlers.
    ShowErrorBox(message, owner);
}

}  // namespace tarvel::ui
