/*
 * Opens a second xcb connection to the default display and through it grabs a key, owns PRIMARY or
 * shows a window. The constructor keeps the first screen's root, which the grabs and new windows
 * are then made on. xcb buffers requests, so each of these methods ends with a checked request, a
 * round trip or a flush that gets them to the server. The server drops all of it when the
 * destructor disconnects.
 */
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstdlib>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

// A second X client inside the test: it takes what another program would hold (a key grab,
// the PRIMARY selection) and never reads its events, like an owner that stopped answering.
class OtherXClient
{
public:
    OtherXClient() : m_connection(xcb_connect(nullptr, nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~OtherXClient() { xcb_disconnect(m_connection); }
    Q_DISABLE_COPY_MOVE(OtherXClient)

    bool isConnected() const { return !xcb_connection_has_error(m_connection); }

    // The X error code, 0 when the grab succeeded.
    int grabKey(xcb_keysym_t keysym, quint16 modifiers)
    {
        xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(m_connection);
        // A grab takes a keycode, not a keysym, so the keysym is looked up in the server's
        // keyboard mapping. The list is allocated by the call and freed here; of several keycodes
        // the first is used.
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, keysym);
        const xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        xcb_key_symbols_free(symbols);
        // The checked request waits for the server's verdict, so a refusal comes back here as an
        // error and not as an event that nobody reads.
        xcb_generic_error_t *error = xcb_request_check(
            m_connection, xcb_grab_key_checked(m_connection, 1, m_root, modifiers, code,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        const int result = error ? error->error_code : 0;
        std::free(error);
        return result;
    }

    void ownPrimary()
    {
        const xcb_window_t window = xcb_generate_id(m_connection);
        // A selection is owned by a window, so one is needed even though it stays unmapped.
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(m_connection, window, XCB_ATOM_PRIMARY, XCB_CURRENT_TIME);
        // The reply is not used. Waiting for it proves the server has handled the requests before
        // it, so PRIMARY is owned on return.
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    // A mapped top-level window whose WM_CLASS is "instance\0windowClass\0".
    xcb_window_t showWindow(const QByteArray &windowClass)
    {
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, 10, 10, 100, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        // The NULs are appended by hand so that size() counts them: "WinA" gives "wina", NUL,
        // "WinA", NUL, 10 bytes.
        const QByteArray wmClass = windowClass.toLower() + '\0' + windowClass + '\0';
        // Set before mapping, so the window already has its class when a window manager first sees
        // it.
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS,
                            XCB_ATOM_STRING, 8, quint32(wmClass.size()), wmClass.constData());
        xcb_map_window(m_connection, window);
        xcb_flush(m_connection);
        return window;
    }

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
};
