/*
 * Gives other classes the X connection that Qt already uses and wraps a few xcb requests on it.
 * qtConnection hands out the connection with its root window, and the other helpers take that
 * connection as an argument and keep no state. internAtom and property wait for a reply;
 * watchProperties also sends a change that has none.
 */
#include "X11Connection_p.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <cstring>

std::optional<X11Connection::Handle> X11Connection::qtConnection()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return std::nullopt;
    xcb_connection_t *connection = x11->connection();
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return std::nullopt;
    return Handle{connection, screen->root};
}

xcb_atom_t X11Connection::internAtom(xcb_connection_t *connection, const char *name)
{
    // Passing 0 for only_if_exists makes the server create an atom it does not know yet. The call
    // blocks for one round trip.
    const X11Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, quint16(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QByteArray X11Connection::property(xcb_connection_t *connection, xcb_window_t window,
                                   xcb_atom_t atom, quint32 maxBytes)
{
    // The length is counted in 32-bit units and rounded up: 65536 bytes ask for 16384 units, 10
    // bytes for 3.
    const auto cookie = xcb_get_property(connection, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                         (maxBytes + 3) / 4);
    const X11Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr));
    // A reply with type None means that the window has no such property.
    if (!reply || reply->type == XCB_ATOM_NONE)
        return {};
    const auto *data = static_cast<const char *>(xcb_get_property_value(reply.get()));
    return QByteArray(data, xcb_get_property_value_length(reply.get()));
}

void X11Connection::watchProperties(xcb_connection_t *connection, xcb_window_t window)
{
    const X11Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr));
    // The server replaces this client's whole mask, so the bits already selected must be sent
    // again with the new one.
    const quint32 mask = (attributes ? attributes->your_event_mask : 0u)
        | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
    // Nothing here waits for a reply, so without the flush the request could stay in xcb's buffer.
    xcb_flush(connection);
}

quint8 X11Connection::eventType(const void *event)
{
    // The top bit only marks events sent by another client: 0x9c and 0x1c both give 28,
    // PropertyNotify.
    return static_cast<const xcb_generic_event_t *>(event)->response_type & 0x7f;
}
