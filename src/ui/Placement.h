// Where a top-level window goes on the screen.
#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

namespace tarvel::ui {

/// The top-left corner of a frame of `frame` size centred on the primary
/// screen's full rectangle (not its work area), never above or left of the
/// virtual desktop; `fallback` when there is no screen.
QPoint CentredFramePosition(QSize frame, QPoint fallback);

/// Centres `window` with its frame at its first showing, and only then: at
/// once with the frame Qt knows, then, for up to two seconds, again once the
/// window manager reports the frame (on X11 it is set only after mapping).
/// Without a window manager nothing changes after the first move. Call once,
/// before the window is first shown.
void CentreAtFirstShow(QWidget& window);

}  // namespace tarvel::ui
