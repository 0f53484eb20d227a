#pragma once

#include <agent/agent_export.h>

#include <widgets/TarvelPreferencesHost.h>

#include <QObject>
#include <QStringList>

#include <memory>

class QAction;
class ApplicationHotKeys;
class DocumentController;
class FrontApplicationTracker;
class HotKeyHandler;
class HotKey;
class RecordStore;
class SelectedTextSource;
class StatusItem;
class TMXFileGroupLoader;
class TMXHudWindow;
class LookupController;

/*
 * The look-up agent: builds the store that the current file group is read into, the lookup
 * controller and its panel, the status item, the file-group loader and the hot keys, and wires
 * them together. What the hot keys do, where the selected text comes from, how the panel shows
 * and follows the program in front, and how the results table's selection follows the result
 * list are classes of their own, handed out here. The start-up sequence runs in
 * `applicationDidFinishLaunching`; the commands of the status menu and the panel come here.
 * One per process; main thread only.
 */
class TARVEL_AGENT_EXPORT LookupAgent final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LookupAgent)
public:
    explicit LookupAgent(QObject *parent = nullptr);
    ~LookupAgent() override;

    // The first agent made and still alive; none before.
    static LookupAgent *sharedInstance();

    // The folder of the agent's data, made when missing.
    static QString applicationSupportFolder();
    RecordStore *store() const;
    LookupController *lookupController() const;
    TMXHudWindow *panel() const;
    StatusItem *statusItem() const;
    TMXFileGroupLoader *fileGroupLoader() const;
    // The open documents, a window each.
    DocumentController *documentController() const;

    // The rest of the start: the result ordering, the current group's load, and the panel when
    // "openTMXPanelOnLaunch" is on.
    void applicationDidFinishLaunching();
    // Shows the panel, over the program last known to be in front.
    void showPanel();
    // Hides the panel as the user's choice (Escape, the panel hot key).
    void hidePanel();
    // A text another program sent: looked up at once, and the panel shown.
    void serviceLookup(const QString &text);
    // Files named on the command line or by another program: each opened as a document.
    void openDocuments(const QStringList &paths);
    void showAboutWindow();
    void showPreferences();
    // Reviews every modified document (the user may cancel), discards the store's records,
    // then ends the program.
    void quit();
    // Hides a shown target column and shows a hidden one, as the action says; the action then
    // stands for the new state.
    void toggleTargetColumnVisibility(QAction *sender);
    // The files the selected results were read from, each once.
    QStringList parentFilePathsOfSelectedTUs() const;
    void revealParentFileOfSelectedTUs();
    void openParentFileOfSelectedTUs();
    static constexpr int TermHotKeyId = TarvelPreferencesHost::TermHotKeyId;
    static constexpr int PanelHotKeyId = TarvelPreferencesHost::PanelHotKeyId;
    // The two hot keys, edited in place by the preferences, which register and keep them at once.
    HotKey &termUpdateHotKey() const;
    HotKey &tmxPanelHotKey() const;
    ApplicationHotKeys *hotKeys() const;
    // Registers each hot key whose "use…" setting is on and unregisters the others; failures
    // other than a desktop without global hot keys are told in one alert.
    void installApplicationHotKeys();
    HotKeyHandler *hotKeyHandler() const;
    SelectedTextSource *selectedTextSource() const;
    FrontApplicationTracker *frontApplicationTracker() const;

    // Re-applies what the preference panes change.
    void preferencesWindowWillClose();
    void applicationWillTerminate();

Q_SIGNALS:
    void quitRequested();

private:
    void buildResultsTable();
    void buildMenus();
    void connectPanel();
    void observeSettings();
    void settingChanged(const QString &key);
    void showSelectedUnit();
    void redrawHighlights();
    void timeLoad();
    void probeEventLoop();
    void followTheDesktop();
    void showHotKeysInToolTip();

    struct Private;
    std::unique_ptr<Private> d;
};
