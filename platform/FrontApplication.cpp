/*
 * Follows the active window of the X11 root and reports a change of the application behind it. The
 * native event filter picks out changes of the root's _NET_ACTIVE_WINDOW, activeWindowChanged
 * reads the window and its class, and the signal goes out only if that differs from the stored
 * identity. Without an X11 connection no filter is installed and the public queries return early.
 */
#include "FrontApplication.h"

#include "PlatformLogging.h"
#include "X11Connection_p.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QList>

#include <cstring>

class FrontApplication::Private final : public QAbstractNativeEventFilter
{
public:
    explicit Private(FrontApplication *owner) : q(owner) {}

    void start();
    bool windowManagerReady() const;
    xcb_window_t activeWindow() const;
    QString identityOf(xcb_window_t window) const;
    void activeWindowChanged();
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    FrontApplication *q;
    std::optional<X11Connection::Handle> x11;
    xcb_atom_t netActiveWindow = XCB_ATOM_NONE;
    xcb_atom_t netSupported = XCB_ATOM_NONE;
    // The last identity announced, or the one found at the start; the base for deciding whether
    // there is a change.
    QString identity;
};

void FrontApplication::Private::start()
{
    x11 = X11Connection::qtConnection();
    if (!x11) {
        qCWarning(lcPlatform) << "front application unknown: the application does not run on X11";
        return;
    }
    netActiveWindow = X11Connection::internAtom(x11->connection, "_NET_ACTIVE_WINDOW");
    netSupported = X11Connection::internAtom(x11->connection, "_NET_SUPPORTED");
    // This only warns: the watch is set up regardless, so a window manager that starts later is
    // still noticed.
    if (!windowManagerReady())
        qCWarning(lcPlatform) << "front application unknown until a window manager announces"
                                 " _NET_ACTIVE_WINDOW";
    // Watching begins before the first read, so a switch in between still yields an event. The
    // first identity is stored without a signal; callers get it from currentIdentity.
    X11Connection::watchProperties(x11->connection, x11->root);
    QCoreApplication::instance()->installNativeEventFilter(this);
    identity = identityOf(activeWindow());
}

bool FrontApplication::Private::windowManagerReady() const
{
    // The property is a packed array of atoms: with 4-byte atoms, 12 bytes give a count of 3. Each
    // is copied out with memcpy as the byte buffer promises no alignment.
    const QByteArray supported = X11Connection::property(x11->connection, x11->root, netSupported);
    const auto count = supported.size() / qsizetype(sizeof(xcb_atom_t));
    for (qsizetype i = 0; i < count; ++i) {
        xcb_atom_t atom;
        std::memcpy(&atom, supported.constData() + i * qsizetype(sizeof atom), sizeof atom);
        if (atom == netActiveWindow)
            return true;
    }
    return false;
}

xcb_window_t FrontApplication::Private::activeWindow() const
{
    const QByteArray value = X11Connection::property(x11->connection, x11->root, netActiveWindow);
    xcb_window_t window = XCB_WINDOW_NONE;
    // A missing or short value leaves the window as none.
    if (value.size() >= qsizetype(sizeof window))
        std::memcpy(&window, value.constData(), sizeof window);
    return window;
}

QString FrontApplication::Private::identityOf(xcb_window_t window) const
{
    if (window == XCB_WINDOW_NONE)
        return {};
    // "instance\0Class\0"; the class names the application, the instance may vary per window.
    const QList<QByteArray> parts =
        X11Connection::property(x11->connection, window, XCB_ATOM_WM_CLASS).split('\0');
    // The bytes "xterm\0XTerm\0" split into "xterm", "XTerm" and an empty part, which gives
    // "XTerm". With an empty or missing class the instance is used instead.
    if (parts.size() >= 2 && !parts.at(1).isEmpty())
        return QString::fromLocal8Bit(parts.at(1));
    return parts.isEmpty() ? QString() : QString::fromLocal8Bit(parts.at(0));
}

void FrontApplication::Private::activeWindowChanged()
{
    // The stored identity is kept while no window is active, so going from an application to
    // nothing and back to it emits no signal.
    const xcb_window_t window = activeWindow();
    // Window managers clear the property for a moment between two windows.
    if (window == XCB_WINDOW_NONE)
        return;
    const QString current = identityOf(window);
    if (current == identity)
        return;
    identity = current;
    Q_EMIT q->frontApplicationChanged(identity);
}

bool FrontApplication::Private::nativeEventFilter(const QByteArray &eventType, void *message,
                                                  qintptr *)
{
    if (eventType != "xcb_generic_event_t" || X11Connection::eventType(message) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto *notify = static_cast<const xcb_property_notify_event_t *>(message);
    if (notify->window == x11->root && notify->atom == netActiveWindow)
        activeWindowChanged();
    return false; // Qt watches root properties for itself
}

FrontApplication::FrontApplication(QObject *parent)
    : QObject(parent), d(std::make_unique<Private>(this))
{
    d->start();
}

FrontApplication::~FrontApplication()
{
    // The filter was installed only with a connection, and the application object may already be
    // gone when this one is destroyed.
    if (d->x11 && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(d.get());
}

bool FrontApplication::isAvailable() const
{
    // The support list is read anew on each call, because a window manager can start or stop at
    // any time.
    return d->x11 && d->windowManagerReady();
}

QString FrontApplication::currentIdentity() const
{
    // This reads the server's present state, not the stored identity, so it can be empty between
    // two windows.
    return d->x11 ? d->identityOf(d->activeWindow()) : QString();
}
