/*
 * Keeps two hot keys in a map from id to slot; a slot holds the combination, the settings key that
 * switches it on and the outcome of its last registration. A changed combination, a changed switch
 * or the end of a suspension leads to registerAll, which lifts both grabs and takes them again one
 * by one. The outcomes left in the slots are what describe later turns into sentences.
 */
#include "ApplicationHotKeys.h"

#include "AgentLogging.h"
#include "AgentSettings.h"

#include <foundation/Alert.h>
#include <foundation/Settings.h>

#include <QKeySequence>

ApplicationHotKeys::ApplicationHotKeys(QObject *parent)
    : QObject(parent)
{
    m_slots.emplace(TermHotKeyId,
                    Slot{hotKeyFromSetting(settingsKey(TermHotKeyId)), AgentSettings::kUseTermUpdateHotKey});
    m_slots.emplace(PanelHotKeyId,
                    Slot{hotKeyFromSetting(settingsKey(PanelHotKeyId)), AgentSettings::kUseMainPanelHotKey});
    connect(&m_hotKeys, &GlobalHotKeys::hotKeyReleased, this, &ApplicationHotKeys::hotKeyReleased);
    // The new value is ignored because registerOne reads the switch itself; both keys are done
    // again, since switching one off can free a combination for the other.
    for (const auto &[id, slot] : m_slots)
        Settings::shared().observe(slot.useKey, this, [this](const QVariant &) { registerAll(m_changedLast); });
}

ApplicationHotKeys::~ApplicationHotKeys() = default;

HotKey &ApplicationHotKeys::termUpdateHotKey()
{
    // This is the stored value itself: a caller that edits it must call hotKeyChanged afterwards,
    // or the edit is not saved and the old grab stays until the next registration.
    return m_slots.at(TermHotKeyId).value;
}

HotKey &ApplicationHotKeys::tmxPanelHotKey()
{
    return m_slots.at(PanelHotKeyId).value;
}

QString ApplicationHotKeys::settingsKey(int id)
{
    switch (id) {
    case TermHotKeyId:
        return AgentSettings::kTermUpdateHotKey;
    case PanelHotKeyId:
        return AgentSettings::kTmxPanelHotKey;
    default:
        return {};
    }
}

HotKey ApplicationHotKeys::hotKeyFromSetting(const QString &key)
{
    const QVariant value = Settings::shared().value(key);
    // A string is the hand-written form; a value of another type is read as the archive's bytes.
    if (value.typeId() == QMetaType::QString) {
        const QKeySequence sequence = QKeySequence::fromString(value.toString(), QKeySequence::PortableText);
        if (sequence.isEmpty())
            return {};
        // Only the first chord counts: "Ctrl+K, Ctrl+L" gives Ctrl+K.
        const QKeyCombination combination = sequence[0];
        return HotKey(combination.key(), combination.keyboardModifiers());
    }
    return HotKey::initWithCoder(value.toByteArray());
}

// Kept at once: the value the user just pressed must survive a crash or a kill.
void ApplicationHotKeys::hotKeyChanged(int id)
{
    const auto found = m_slots.find(id);
    if (found == m_slots.end())
        return;
    // Later registrations, after a suspension or a changed switch, start with this key, so it
    // keeps its claim on a combination both hold.
    m_changedLast = id;
    Settings::shared().setValue(settingsKey(id), found->second.value.encodeWithCoder());
    QString error;
    // A failed write is only logged: the new combination is still registered and works for this
    // run.
    if (!Settings::shared().sync(&error))
        qCWarning(lcAgent).noquote() << "the hot key was not saved:" << error;
    registerAll(id);
}

void ApplicationHotKeys::setHotKeysSuspended(bool suspended)
{
    // Suspensions are not counted: after two calls with true, one with false registers the keys
    // again.
    if (suspended == m_suspended)
        return;
    m_suspended = suspended;
    if (!suspended) {
        registerAll(m_changedLast);
        return;
    }
    // The statuses stay as they were and no signal goes out, so hotKeyProblem still answers from
    // the last registration.
    for (const auto &[id, slot] : m_slots)
        m_hotKeys.unregisterHotKey(id);
}

bool ApplicationHotKeys::isRegistered(int id) const
{
    return m_hotKeys.isRegistered(id);
}

QString ApplicationHotKeys::hotKeyProblem(int id) const
{
    const auto found = m_slots.find(id);
    return found == m_slots.end() ? QString() : describe(id, found->second.status);
}

void ApplicationHotKeys::installApplicationHotKeys()
{
    registerAll(TermHotKeyId);
    QStringList failures;
    for (const auto &[id, slot] : m_slots) {
        // Unavailable is left out here and in the log of registerOne: it concerns the session, so
        // another combination would not help.
        if (slot.status != GlobalHotKeys::Status::Success && slot.status != GlobalHotKeys::Status::Unavailable)
            //: %1 is what the hot key does, %2 what went wrong.
            failures << tr("The hot key to %1: %2").arg(purpose(id), describe(id, slot.status));
    }
    if (failures.isEmpty())
        return;
    AlertRequest request;
    request.message = tr("An error occurred while installing global hotkeys.");
    request.informativeText = failures.join(QLatin1Char('\n')) + QStringLiteral("\n\n")
        + tr("Choose another combination in the General preferences.");
    request.buttons = {tr("OK"), tr("Open Preferences…")};
    // 1 is the index of "Open Preferences…" in the buttons above.
    if (Alert::run(request) == 1)
        Q_EMIT showPreferencesRequested();
}

void ApplicationHotKeys::registerAll(int first)
{
    // A combination changed during a suspension is saved at once but grabbed only when the
    // suspension ends.
    if (m_suspended)
        return;
    // Both are lifted first, so that one can take over the combination the other held.
    for (const auto &[id, slot] : m_slots)
        m_hotKeys.unregisterHotKey(id);
    registerOne(first);
    for (const auto &[id, slot] : m_slots) {
        if (id != first)
            registerOne(id);
    }
    Q_EMIT registrationChanged();
}

void ApplicationHotKeys::registerOne(int id)
{
    Slot &slot = m_slots.at(id);
    // This clears an earlier failure, and a key that is switched off or empty keeps Success, so no
    // problem is told for it.
    slot.status = GlobalHotKeys::Status::Success;
    if (!Settings::shared().boolValue(slot.useKey) || !slot.value.validHotKey())
        return;
    slot.status = m_hotKeys.registerHotKey(id, slot.value.keySym(), quint16(slot.value.x11Modifiers()));
    if (slot.status != GlobalHotKeys::Status::Success && slot.status != GlobalHotKeys::Status::Unavailable)
        qCWarning(lcAgent).noquote() << QStringLiteral("hot key %1 not registered (status %2): %3")
                                            .arg(id)
                                            .arg(int(slot.status))
                                            .arg(describe(id, slot.status));
}

QString ApplicationHotKeys::purpose(int id)
{
    return id == TermHotKeyId ? tr("look up the selected text") : tr("show and hide the panel");
}

QString ApplicationHotKeys::describe(int id, GlobalHotKeys::Status status) const
{
    const QString keys = m_slots.at(id).value.menuItemString().value_or(QString());
    switch (status) {
    case GlobalHotKeys::Status::Success:
        return {};
    case GlobalHotKeys::Status::AlreadyInUse:
        // The status does not say who holds the combination. If the other slot has an equal value
        // and is registered, it is that one: with Ctrl+Alt+U in both and the term key registered,
        // the panel key's text names the look-up. Otherwise another program is named.
        for (const auto &[otherId, other] : m_slots) {
            if (otherId != id && other.value == m_slots.at(id).value && m_hotKeys.isRegistered(otherId))
                //: %1 is a key combination such as Ctrl+Alt+U, %2 what the other hot key does.
                return tr("%1 is already used to %2.").arg(keys, purpose(otherId));
        }
        return tr("%1 is taken by another program.").arg(keys);
    case GlobalHotKeys::Status::Unavailable:
        return tr("This desktop session offers no global hot keys (they need an X11 session).");
    case GlobalHotKeys::Status::UnknownKey:
        return tr("%1 cannot be a global hot key with this keyboard layout.").arg(keys);
    case GlobalHotKeys::Status::GrabFailed:
        break;
    }
    return tr("The desktop refused %1.").arg(keys);
}
