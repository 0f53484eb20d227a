#pragma once

#include <agent/agent_export.h>

#include <platform/GlobalHotKeys.h>
#include <widgets/TarvelPreferencesHost.h>
#include <widgets/HotKey.h>

#include <QObject>
#include <QString>

#include <map>

/*
 * The agent's two global hot keys: the term hot key (look up the selected text) and the panel
 * hot key (show or hide the panel). Their values are read from the settings when this is made
 * (a stored key, or the factory one) and written back the moment a pane changes them, so that
 * neither a crash nor a kill loses them; a changed value or "use…" setting is registered at
 * once. While the user presses a new combination the grabs are lifted, so that the capture
 * window gets keys the agent itself holds. What went wrong with a registration is kept per hot
 * key, in the user's words, for the General pane, the alert at start and the log.
 *
 * It is the preferences host the panes reach. Main thread only.
 */
class TARVEL_AGENT_EXPORT ApplicationHotKeys final : public QObject, public TarvelPreferencesHost
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ApplicationHotKeys)
public:
    static constexpr int TermHotKeyId = TarvelPreferencesHost::TermHotKeyId;
    static constexpr int PanelHotKeyId = TarvelPreferencesHost::PanelHotKeyId;

    explicit ApplicationHotKeys(QObject *parent = nullptr);
    ~ApplicationHotKeys() override;

    HotKey &termUpdateHotKey() override;
    HotKey &tmxPanelHotKey() override;
    void hotKeyChanged(int id) override;
    void setHotKeysSuspended(bool suspended) override;
    QString hotKeyProblem(int id) const override;

    // Registers each hot key whose "use…" setting is on and that holds a combination, and
    // unregisters the others; the failures are told in one alert.
    void installApplicationHotKeys();
    bool isRegistered(int id) const;
    // The settings key of a hot key's stored form, none for another id.
    static QString settingsKey(int id);
    // The stored form under `key`: the archive written here, or, written by hand or shipped
    // as the factory value, a key sequence such as "Ctrl+Alt+L".
    static HotKey hotKeyFromSetting(const QString &key);

Q_SIGNALS:
    void hotKeyReleased(int id);
    // A hot key was registered, unregistered or refused.
    void registrationChanged();
    void showPreferencesRequested();

private:
    struct Slot
    {
        HotKey value;
        QLatin1String useKey;
        GlobalHotKeys::Status status = GlobalHotKeys::Status::Success;
    };

    // Both again, `first` first: of two equal combinations, the one changed last keeps it.
    void registerAll(int first);
    void registerOne(int id);
    QString describe(int id, GlobalHotKeys::Status status) const;
    static QString purpose(int id);

    GlobalHotKeys m_hotKeys;
    std::map<int, Slot> m_slots;
    int m_changedLast = TermHotKeyId;
    bool m_suspended = false;
};
