// What Qt does not tell about a top-level window on X11, read and written
// through the application's X connection (one per process). Every function
// does nothing (or returns nothing) on other platforms.
#pragma once

#include <QMargins>
#include <optional>

class QWidget;

namespace tarvel::ui {

/// The window manager's frame around `window` (_NET_FRAME_EXTENTS): left,
/// top, right and bottom in pixels, once the window manager has set it.
std::optional<QMargins> X11FrameExtents(const QWidget& window);

/// Clears the window's caption properties (WM_NAME, _NET_WM_NAME), for a
/// window whose title is empty: Qt would show the application name instead.
void X11ClearCaption(const QWidget& window);

}  // namespace tarvel::ui
