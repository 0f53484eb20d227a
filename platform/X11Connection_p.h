#pragma once

#include <QByteArray>

#include <cstdlib>
#include <memory>
#include <optional>

#include <xcb/xcb.h>

// Owns a reply or error that xcb allocated with malloc.
struct X11FreeDeleter
{
    void operator()(void *p) const { std::free(p); }
};
template<typename T>
using X11Reply = std::unique_ptr<T, X11FreeDeleter>;

// Access to the X server for the classes that work on Qt's own connection (their events come
// through Qt's native event filter) and small request helpers shared by them.
class X11Connection final
{
public:
    struct Handle
    {
        xcb_connection_t *connection = nullptr;
        xcb_window_t root = XCB_WINDOW_NONE;
    };

    // Qt's connection, when the application runs on the xcb platform. Other platforms
    // (offscreen, Wayland) can still hand out an X11 interface without a connection.
    static std::optional<Handle> qtConnection();

    // XCB_ATOM_NONE when the server does not answer.
    static xcb_atom_t internAtom(xcb_connection_t *connection, const char *name);

    // The value of a property of any type, empty when it is missing. A value longer than
    // maxBytes is cut.
    static QByteArray property(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t atom,
                               quint32 maxBytes = 64 * 1024);

    // Adds PropertyChange to this client's event mask on the window, keeping what Qt selected.
    static void watchProperties(xcb_connection_t *connection, xcb_window_t window);

    static quint8 eventType(const void *event);
};
