// Asks an X11 window to close, as a window manager's close button does: a
// WM_DELETE_WINDOW client message. Usage: tarvel_x11_close WINDOW_ID
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

xcb_atom_t Atom(xcb_connection_t* x, const char* name) {
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: tarvel_x11_close WINDOW_ID\n", stderr);
        return 2;
    }
    char* end = nullptr;
    const unsigned long id = std::strtoul(argv[1], &end, 0);
    if (end == argv[1] || *end != '\0' || id == 0 || id > UINT32_MAX) {
        std::fprintf(stderr, "tarvel_x11_close: not a window id: %s\n", argv[1]);
        return 2;
    }
    const auto window = static_cast<xcb_window_t>(id);
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x) != 0) {
        std::fputs("tarvel_x11_close: cannot connect to DISPLAY\n", stderr);
        return 1;
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = Atom(x, "WM_PROTOCOLS");
    message.data.data32[0] = Atom(x, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // A checked request and its check are a round trip: the server has
    // carried the message out before the connection goes. The server may
    // drop what a client that has already gone left unread, so a bare flush
    // and disconnect can lose the request.
    const std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
        xcb_request_check(
            x, xcb_send_event_checked(x, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message))),
        &std::free);
    const bool lost = xcb_connection_has_error(x) != 0;
    xcb_disconnect(x);
    if (error) {
        std::fprintf(stderr, "tarvel_x11_close: the X server refused the message to window %s (X error %d)\n", argv[1],
                     static_cast<int>(error->error_code));
        return 1;
    }
    if (lost) {
        std::fputs("tarvel_x11_close: the connection to the X server broke\n", stderr);
        return 1;
    }
    return 0;
}
