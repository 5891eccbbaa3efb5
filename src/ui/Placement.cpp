#include "Placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <optional>

#include "X11Window.h"

namespace tarvel::ui {

namespace {

// How long, and how often, a newly shown window looks for its frame.
constexpr int kFrameWatchMs = 2000;
constexpr int kFrameWatchIntervalMs = 20;

// Centres the window with its frame, once the frame is known; true then.
bool CentreFrame(QWidget& window) {
    const QRect inner = window.geometry();
    const QRect outer = window.frameGeometry();
    // The frame as the window manager reports it, else as Qt knows it.
    const QMargins known(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    const std::optional<QMargins> reported = X11FrameExtents(window);
    const QMargins frame = reported.value_or(known);
    if (frame.isNull() && !reported) {
        return false;  // no frame known (yet)
    }
    const QPoint client =
        CentredFramePosition(window.size().grownBy(frame), outer.topLeft()) + QPoint(frame.left(), frame.top());
    if (inner.topLeft() != client) {
        // move() places what Qt takes for the frame.
        window.move(client - QPoint(known.left(), known.top()));
    }
    return true;
}

// Watches the window for its first Show event, then takes itself away.
class FirstShowCentring final : public QObject {
public:
    explicit FirstShowCentring(QWidget& window) : QObject(&window), window_(window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Show) {
            window_.removeEventFilter(this);
            Start();
        }
        return false;
    }

private:
    void Start() {
        // The window manager's frame is not known yet: it is set once the
        // window is managed, just after mapping. So look again for a moment.
        window_.move(CentredFramePosition(window_.frameGeometry().size(), window_.frameGeometry().topLeft()));
        auto* watch = new QTimer(this);
        watch->setInterval(kFrameWatchIntervalMs);
        connect(watch, &QTimer::timeout, this, [this, watch, ticks = 0]() mutable {
            if (CentreFrame(window_) || ++ticks * kFrameWatchIntervalMs >= kFrameWatchMs) {
                deleteLater();  // the timer with it
                watch->stop();
            }
        });
        watch->start();
    }

    QWidget& window_;
};

}  // namespace

QPoint CentredFramePosition(QSize frame, QPoint fallback) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return fallback;
    }
    const QRect full = screen->geometry();
    const QRect desktop = screen->virtualGeometry();
    return {std::max(full.x() + (full.width() - frame.width()) / 2, desktop.x()),
            std::max(full.y() + (full.height() - frame.height()) / 2, desktop.y())};
}

void CentreAtFirstShow(QWidget& window) { new FirstShowCentring(window); }

}  // namespace tarvel::ui
