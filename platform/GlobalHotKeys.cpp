/*
 * Grabs key combinations on the X11 root window and reports each under its caller's id when the
 * key is released. registerHotKey turns a keysym into grabs for its keycodes and lock states; the
 * event filter remembers a matching press in pressed and emits the signal at the release. When the
 * keyboard mapping changes, the grabs are rebuilt from the stored keysyms. Registrations, pressed
 * keys and the Num Lock mask are shared by these paths and have to stay in step.
 */
#include "GlobalHotKeys.h"

#include "PlatformLogging.h"
#include "X11Connection_p.h"
#include "X11KeyModifiers.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QHash>
#include <QList>

#include <algorithm>
#include <map>

#include <X11/keysym.h>
#include <xcb/xcb_keysyms.h>

namespace {
constexpr quint8 BadAccess = 10;

// One passive grab, stored as the exact pair that the matching ungrab needs.
struct KeyGrab
{
    xcb_keycode_t keycode;
    quint16 mask;
};

// The keysym and modifiers say what was asked for, the grabs what is held for it now. Keeping the
// keysym allows new grabs after keycodes have moved.
struct GrabbedHotKey
{
    quint32 keysym = 0;
    quint16 modifiers = 0;
    QList<KeyGrab> grabs;
};
}

class GlobalHotKeys::Private final : public QAbstractNativeEventFilter
{
public:
    explicit Private(GlobalHotKeys *owner) : q(owner) {}
    ~Private() override;

    void start();
    Status grab(GrabbedHotKey &hotKey);
    void ungrab(GrabbedHotKey &hotKey);
    bool heldElsewhere(int id, quint32 keysym, quint16 modifiers) const;
    void reloadKeyboardMapping();
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    GlobalHotKeys *q;
    std::optional<X11Connection::Handle> x11;
    xcb_key_symbols_t *symbols = nullptr;
    quint16 numLockMask = 0;
    std::map<int, GrabbedHotKey> hotKeys;
    QHash<xcb_keycode_t, int> pressed; // keycode -> id, from the press until its release
    bool unavailableReported = false;
};

GlobalHotKeys::Private::~Private()
{
    if (symbols)
        xcb_key_symbols_free(symbols);
}

void GlobalHotKeys::Private::start()
{
    x11 = X11Connection::qtConnection();
    if (!x11)
        return;
    // The symbol table must exist before the mapping is loaded, which looks up Num Lock in it.
    symbols = xcb_key_symbols_alloc(x11->connection);
    reloadKeyboardMapping();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

void GlobalHotKeys::Private::reloadKeyboardMapping()
{
    xcb_connection_t *c = x11->connection;
    const X11Reply<xcb_get_modifier_mapping_reply_t> map(
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr));
    const X11Reply<xcb_keycode_t> numLock(xcb_key_symbols_get_keycode(symbols, XK_Num_Lock));
    // Num Lock has no fixed modifier bit, so its mask is looked up. It stays 0 if the keyboard has
    // no such key or the query fails; with Num Lock on Mod2 it is 0x10.
    numLockMask = 0;
    if (!map || !numLock)
        return;
    // The keycode list carries no length; it ends at XCB_NO_SYMBOL.
    std::size_t numLockCount = 0;
    while (numLock.get()[numLockCount] != XCB_NO_SYMBOL)
        ++numLockCount;
    numLockMask = X11KeyModifiers::maskHoldingKeycodes(
        {xcb_get_modifier_mapping_keycodes(map.get()),
         std::size_t(xcb_get_modifier_mapping_keycodes_length(map.get()))},
        map->keycodes_per_modifier, {numLock.get(), numLockCount});
}

GlobalHotKeys::Status GlobalHotKeys::Private::grab(GrabbedHotKey &hotKey)
{
    xcb_connection_t *c = x11->connection;
    const X11Reply<xcb_keycode_t> keycodes(xcb_key_symbols_get_keycode(symbols, hotKey.keysym));
    if (!keycodes || keycodes.get()[0] == XCB_NO_SYMBOL)
        return Status::UnknownKey;

    // All grabs are sent before any is checked, which avoids waiting for the server once per grab.
    QList<xcb_void_cookie_t> cookies;
    for (const xcb_keycode_t *code = keycodes.get(); *code != XCB_NO_SYMBOL; ++code) {
        // A passive grab matches the modifier state exactly, so each lock state needs its own. Two
        // keycodes with four variants, for instance, make eight grabs.
        for (const quint16 mask : X11KeyModifiers::lockVariants(hotKey.modifiers, numLockMask)) {
            cookies.append(xcb_grab_key_checked(c, 1, x11->root, mask, *code, XCB_GRAB_MODE_ASYNC,
                                                XCB_GRAB_MODE_ASYNC));
            hotKey.grabs.append({*code, mask});
        }
    }
    quint8 errorCode = 0;
    // Every cookie is checked even after a failure, so that each error is collected and freed
    // here; the first one decides the status.
    for (const xcb_void_cookie_t cookie : cookies) {
        const X11Reply<xcb_generic_error_t> error(xcb_request_check(c, cookie));
        if (error && !errorCode)
            errorCode = error->error_code;
    }
    if (!errorCode)
        return Status::Success;
    // A hot key holds all of its grabs or none: one refusal gives back those that succeeded.
    ungrab(hotKey);
    qCDebug(lcPlatform) << "grab of keysym" << Qt::hex << hotKey.keysym << "modifiers"
                        << hotKey.modifiers << "refused, X error" << Qt::dec << errorCode;
    return errorCode == BadAccess ? Status::AlreadyInUse : Status::GrabFailed;
}

void GlobalHotKeys::Private::ungrab(GrabbedHotKey &hotKey)
{
    for (const KeyGrab &g : std::as_const(hotKey.grabs))
        xcb_ungrab_key(x11->connection, g.keycode, x11->root, g.mask);
    // Ungrab requests have no reply to wait for, so without the flush they could stay in the
    // output buffer.
    xcb_flush(x11->connection);
    hotKey.grabs.clear();
}

bool GlobalHotKeys::Private::heldElsewhere(int id, quint32 keysym, quint16 modifiers) const
{
    // A second grab of a combination by the same client silently replaces the first, so the
    // X server cannot report this case.
    for (const auto &[otherId, other] : hotKeys) {
        if (otherId != id && other.keysym == keysym && other.modifiers == modifiers)
            return true;
    }
    return false;
}

bool GlobalHotKeys::Private::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    switch (X11Connection::eventType(message)) {
    case XCB_KEY_PRESS: {
        const auto *press = static_cast<const xcb_key_press_event_t *>(message);
        // Lock bits are dropped from the state, as they were from the stored modifiers; otherwise
        // a press with Num Lock on would match nothing.
        const quint16 modifiers = X11KeyModifiers::significant(press->state, numLockMask);
        for (const auto &[id, hotKey] : hotKeys) {
            const bool matches = hotKey.modifiers == modifiers
                && std::any_of(hotKey.grabs.begin(), hotKey.grabs.end(),
                               [&](const KeyGrab &g) { return g.keycode == press->detail; });
            if (matches) {
                // A press is only noted here. Returning true keeps the event from Qt's own
                // handling.
                pressed.insert(press->detail, id);
                return true;
            }
        }
        return false;
    }
    case XCB_KEY_RELEASE: {
        // Qt turns on detectable auto-repeat, so a held key gives one release at the end.
        const auto *release = static_cast<const xcb_key_release_event_t *>(message);
        // Modifiers are not compared at the release, since the user may let go of Ctrl before the
        // key itself.
        const auto found = pressed.constFind(release->detail);
        if (found == pressed.constEnd())
            return false;
        // The id is copied and the entry removed before the signal, because a slot may unregister
        // hot keys and so change pressed.
        const int id = *found;
        pressed.erase(found);
        Q_EMIT q->hotKeyReleased(id);
        return true;
    }
    case XCB_MAPPING_NOTIFY: {
        auto *mapping = static_cast<xcb_mapping_notify_event_t *>(message);
        if (mapping->request == XCB_MAPPING_POINTER)
            return false;
        // The order matters: grab relies on the refreshed symbols for keycodes and on the new Num
        // Lock mask for the lock variants.
        xcb_refresh_keyboard_mapping(symbols, mapping);
        reloadKeyboardMapping();
        // The noted keycodes may now mean other keys, so a key held during the change gives no
        // signal when released.
        pressed.clear();
        for (auto it = hotKeys.begin(); it != hotKeys.end();) {
            // This also empties the list of grabs, which grab only appends to.
            ungrab(it->second);
            if (grab(it->second) == Status::Success) {
                ++it;
                continue;
            }
            qCWarning(lcPlatform) << "hot key" << it->first << "lost after a keyboard mapping change";
            // The id is no longer registered from here on; no signal tells the caller, only the
            // log. erase returns the next entry, so the loop goes on from there.
            it = hotKeys.erase(it);
        }
        return false; // Qt follows the mapping change too
    }
    default:
        return false;
    }
}

GlobalHotKeys::GlobalHotKeys(QObject *parent) : QObject(parent), d(std::make_unique<Private>(this))
{
    d->start();
}

GlobalHotKeys::~GlobalHotKeys()
{
    if (!d->x11)
        return;
    for (auto &[id, hotKey] : d->hotKeys)
        d->ungrab(hotKey);
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(d.get());
}

bool GlobalHotKeys::isAvailable() const
{
    return d->x11.has_value();
}

GlobalHotKeys::Status GlobalHotKeys::registerHotKey(int id, quint32 keysym, quint16 modifiers)
{
    if (!d->x11) {
        if (!d->unavailableReported)
            qCWarning(lcPlatform) << "global hot keys unavailable: the application does not run on X11";
        d->unavailableReported = true;
        return Status::Unavailable;
    }
    unregisterHotKey(id);
    // Stripped of lock bits, equal combinations compare equal in heldElsewhere and match the
    // presses in the event filter.
    const quint16 significant = X11KeyModifiers::significant(modifiers, d->numLockMask);
    if (d->heldElsewhere(id, keysym, significant))
        return Status::AlreadyInUse;
    GrabbedHotKey hotKey{keysym, significant, {}};
    const Status status = d->grab(hotKey);
    if (status == Status::Success)
        d->hotKeys.emplace(id, std::move(hotKey));
    return status;
}

void GlobalHotKeys::unregisterHotKey(int id)
{
    const auto found = d->hotKeys.find(id);
    if (found == d->hotKeys.end())
        return;
    d->ungrab(found->second);
    d->hotKeys.erase(found);
    // If the key is still down, its release must not announce an id that is gone.
    d->pressed.removeIf([id](QHash<xcb_keycode_t, int>::iterator entry) { return *entry == id; });
}

bool GlobalHotKeys::isRegistered(int id) const
{
    return d->hotKeys.count(id) > 0;
}
