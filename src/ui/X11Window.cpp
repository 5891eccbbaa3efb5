#include "X11Window.h"

#include <xcb/xcb.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QHash>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace tarvel::ui {

namespace {

xcb_connection_t* Connection() {
    const auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// The atom of `name`, asked of the X server once per connection (an atom
// stays the same for the server's life), so that polling for the frame
// costs one round trip, not two. XCB_ATOM_NONE when the server gives none.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    struct Interned {
        xcb_connection_t* connection;
        xcb_atom_t atom;
    };
    static QHash<QByteArray, Interned> interned;
    const QByteArray key(name);
    const auto known = interned.constFind(key);
    if (known != interned.constEnd() && known->connection == connection) {
        return known->atom;
    }
    const ReplyPtr<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    if (!reply || reply->atom == XCB_ATOM_NONE) {
        return XCB_ATOM_NONE;
    }
    interned.insert(key, {connection, reply->atom});
    return reply->atom;
}

}  // namespace

std::optional<QMargins> X11FrameExtents(const QWidget& window) {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr || !window.testAttribute(Qt::WA_WState_Created)) {
        return std::nullopt;
    }
    const auto id = static_cast<xcb_window_t>(window.winId());
    const ReplyPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, id, Atom(connection, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4),
            nullptr),
        &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16) {
        return std::nullopt;
    }
    const auto* extents = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return QMargins(static_cast<int>(extents[0]), static_cast<int>(extents[2]), static_cast<int>(extents[1]),
                    static_cast<int>(extents[3]));
}

void X11ClearCaption(const QWidget& window) {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr || !window.testAttribute(Qt::WA_WState_Created)) {
        return;
    }
    const auto id = static_cast<xcb_window_t>(window.winId());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, Atom(connection, "_NET_WM_NAME"),
                        Atom(connection, "UTF8_STRING"), 8, 0, nullptr);
    xcb_flush(connection);
}

}  // namespace tarvel::ui
