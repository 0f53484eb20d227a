/*
 * Reads the text selected in any X11 application, the PRIMARY selection, over a short-lived
 * connection of its own. primary creates a window, asks the selection's owner to write the text to
 * a property of that window, waits for the notification and then reads the property. Each way this
 * can end is reported as an outcome, with text only for Outcome::Text. Events are taken straight
 * from the private connection, so Qt's event loop plays no part.
 */
#include "SelectedText.h"

#include "PlatformLogging.h"
#include "X11Connection_p.h"

#include <QDeadlineTimer>

#include <poll.h>

namespace {
// UINT32_MAX / 4 in 32-bit units: the whole property in one reply.
constexpr quint32 WholeProperty = 0x3fffffff;

struct Disconnect
{
    void operator()(xcb_connection_t *c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

Connection connectTo(const QByteArray &displayName, int *screenNumber)
{
    // A null name makes xcb use the DISPLAY environment variable. xcb_connect returns an object
    // even on failure, so the error has to be queried, and the owner disposes of that object too.
    Connection c(xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), screenNumber));
    if (xcb_connection_has_error(c.get()))
        return {};
    return c;
}

xcb_window_t rootOf(xcb_connection_t *c, int screenNumber)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Screen 1 takes one step from the first root; a number past the last screen gives no window.
    for (; it.rem && screenNumber > 0; --screenNumber)
        xcb_screen_next(&it);
    return it.rem ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

// Waits for the owner's answer to our conversion request; nullptr when the time is up or the
// connection broke.
X11Reply<xcb_selection_notify_event_t> waitForSelectionNotify(xcb_connection_t *c,
                                                                xcb_window_t requestor,
                                                                QDeadlineTimer deadline)
{
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    for (;;) {
        // The queue is drained before poll, because xcb may have read events already and the
        // socket would then show nothing new.
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            // Takes ownership at once, so unrelated events are freed; only the awaited one is
            // released to the caller.
            X11Reply<xcb_generic_event_t> owned(event);
            const auto *notify = reinterpret_cast<xcb_selection_notify_event_t *>(event);
            if (X11Connection::eventType(event) == XCB_SELECTION_NOTIFY
                && notify->requestor == requestor) {
                return X11Reply<xcb_selection_notify_event_t>(
                    reinterpret_cast<xcb_selection_notify_event_t *>(owned.release()));
            }
        }
        // Checked after the queue, so an answer that is already there counts even when the time
        // has just run out.
        if (xcb_connection_has_error(c) || deadline.hasExpired())
            return nullptr;
        ::poll(&fd, 1, int(deadline.remainingTime()));
    }
}
}

SelectedText::SelectedText(QByteArray displayName, std::chrono::milliseconds wait)
    : m_displayName(std::move(displayName)), m_wait(wait)
{
}

bool SelectedText::isAvailable() const
{
    int screen = 0;
    return connectTo(m_displayName, &screen) != nullptr;
}

SelectedText::Result SelectedText::primary() const
{
    // The time starts before connecting, so a slow connection leaves less for the owner's answer.
    const QDeadlineTimer deadline(m_wait);
    int screen = 0;
    const Connection connection = connectTo(m_displayName, &screen);
    if (!connection)
        return {Outcome::NoDisplay, {}};
    xcb_connection_t *c = connection.get();

    // The window is never shown; it only carries the property for the answer, and goes away with
    // the connection.
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, rootOf(c, screen), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t utf8 = X11Connection::internAtom(c, "UTF8_STRING");
    const xcb_atom_t target = X11Connection::internAtom(c, "TARVEL_SELECTION");
    const xcb_atom_t incr = X11Connection::internAtom(c, "INCR");

    const X11Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        c, xcb_get_selection_owner(c, XCB_ATOM_PRIMARY), nullptr));
    if (!owner)
        return {Outcome::Failed, {}};
    // Without an owner there is nobody to ask, which is told apart here from an owner that does
    // not answer.
    if (owner->owner == XCB_WINDOW_NONE)
        return {Outcome::NoOwner, {}};

    xcb_convert_selection(c, window, XCB_ATOM_PRIMARY, utf8, target, XCB_CURRENT_TIME);
    // The request must leave the buffer before the wait, which only reads.
    xcb_flush(c);
    const auto notify = waitForSelectionNotify(c, window, deadline);
    if (!notify) {
        if (xcb_connection_has_error(c))
            return {Outcome::Failed, {}};
        qCDebug(lcPlatform) << "selection owner did not answer within" << m_wait.count() << "ms";
        return {Outcome::TimedOut, {}};
    }
    // An owner that cannot convert to UTF-8 answers with no property.
    if (notify->property == XCB_ATOM_NONE)
        return {Outcome::NotText, {}};

    const X11Reply<xcb_get_property_reply_t> value(xcb_get_property_reply(
        c, xcb_get_property(c, 1, window, target, XCB_GET_PROPERTY_TYPE_ANY, 0, WholeProperty),
        nullptr));
    if (!value)
        return {Outcome::Failed, {}};
    // For INCR the property holds a size, not text; the content would follow in pieces.
    if (value->type == incr) {
        qCInfo(lcPlatform) << "selection offered in pieces (INCR), not read";
        return {Outcome::TooLarge, {}};
    }
    const auto *data = static_cast<const char *>(xcb_get_property_value(value.get()));
    const int length = xcb_get_property_value_length(value.get());
    if (value->format != 8)
        return {Outcome::NotText, {}};
    // Owners may answer with another type than the one requested, so the type of the property
    // picks the decoding. STRING is Latin-1 by X convention. Both conversions copy the bytes
    // before the reply is freed.
    if (value->type == utf8)
        return {Outcome::Text, QString::fromUtf8(data, length)};
    if (value->type == XCB_ATOM_STRING)
        return {Outcome::Text, QString::fromLatin1(data, length)};
    return {Outcome::NotText, {}};
}
