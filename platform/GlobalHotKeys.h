#pragma once

#include <platform/platform_export.h>

#include <QObject>

#include <memory>

// System-wide key combinations, registered under an id of the caller's choosing; a combination
// acts when its key is released. On X11 each combination is a passive grab on the root window
// through Qt's own connection; elsewhere every registration reports Unavailable. Create one per
// process, after the QGuiApplication.
class TARVEL_PLATFORM_EXPORT GlobalHotKeys final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GlobalHotKeys)

public:
    // Registration status, 0 for success; the values are what an alert shows as error code.
    // AlreadyInUse is the X error BadAccess: another program (or another id here) holds the
    // combination.
    enum class Status : int {
        Success = 0,
        AlreadyInUse = 10,
        Unavailable = -1,
        UnknownKey = -2,
        GrabFailed = -3,
    };
    Q_ENUM(Status)

    explicit GlobalHotKeys(QObject *parent = nullptr);
    ~GlobalHotKeys() override;

    bool isAvailable() const;

    // keysym: the X11 keysym (QKeyEvent::nativeVirtualKey() on xcb); modifiers: the core X11
    // mask (see X11KeyModifiers), lock modifiers are ignored. An id that is registered already
    // is unregistered first, so a failed registration leaves the id unregistered.
    Status registerHotKey(int id, quint32 keysym, quint16 modifiers);
    void unregisterHotKey(int id);
    bool isRegistered(int id) const;

Q_SIGNALS:
    void hotKeyReleased(int id);

private:
    class Private;
    std::unique_ptr<Private> d;
};
