/*
 * Builds the parts of the look-up agent and wires them together: a store, the look-up controller
 * over it, the panel, the tray item, the file group loader, the hot keys, the preferences and the
 * document windows. A look-up enters the controller from a hot key, a service call or the panel;
 * its result list feeds the table, and the table's selection feeds the two text views. The
 * constructor makes the connections, applicationDidFinishLaunching then starts the first load, and
 * quit asks about unsaved documents before it lets the program end.
 */
#include "LookupAgent.h"

#include "AgentLogging.h"
#include "AgentSettings.h"
#include "ApplicationHotKeys.h"
#include "FrontApplicationTracker.h"
#include "HotKeyHandler.h"
#include "PanelPresenter.h"
#include "PanelWindowLevel.h"
#include "ResultSelectionSync.h"
#include "SelectedTextSource.h"
#include "StatusItem.h"
#include "TMXFileGroupLoader.h"
#include "TMXHudWindow.h"
#include "TarvelPreferencesController.h"
#include "TarvelTextView.h"

#include <document/TMXDocument.h>
#include <editor/DocumentController.h>
#include <editor/DocumentWindow.h>
#include <widgets/FileActions.h>
#include <widgets/HighlightedSearchTermTransformer.h>
#include <widgets/SearchTermHighlighter.h>
#include <widgets/TarvelPreferencesHost.h>
#include <widgets/HighlightingDelegate.h>
#include <widgets/HotKey.h>

#include <lookup/LookupSettings.h>
#include <lookup/TMXTextLengthSortDescriptor.h>
#include <lookup/LookupController.h>
#include <store/RecordListController.h>
#include <store/RecordStore.h>
#include <store/TMXModelObject_Header.h>
#include <store/TMXModelObject_TU.h>

#include <foundation/ListTableModel.h>
#include <foundation/Settings.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QTimer>

namespace {
LookupAgent *s_sharedInstance = nullptr;

// A store file of an earlier kind of scratch store; nothing of a run outlives it.
constexpr QLatin1String kScratchStoreFile{"Tarvel4.bin"};

// The numbers follow the order of the column descriptions given to `results` in Private; a column
// moved there must move here too.
enum Column { SourceColumn, TargetColumn };

// The state the target column's action stands for, which its data holds as a number.
enum class TargetColumnState { Hidden = 0, Shown = 1 };

TargetColumnState targetColumnStateOf(const QAction &action)
{
    // Data that is no number reads as 0, so an action without data counts as Hidden.
    return action.data().toInt() > 0 ? TargetColumnState::Shown : TargetColumnState::Hidden;
}

QStringList highlightKeys()
{
    // The fuzzy language setting is listed with the colours because a change of it ends in the
    // same redraw, after settingChanged has passed it to the headers.
    return {LookupSettings::kSearchTermColor, LookupSettings::kExactSearchTermColor, LookupSettings::kBoldSearchTerms,
            AgentSettings::kFuzzyLanguageCodes};
}
} // namespace

// Members are made from top to bottom and destroyed in reverse. Several take a pointer or
// reference to `store`, `controller`, `panel`, `selectedText` or `presenter` as they are made, so
// they must stay below the ones they use.
struct LookupAgent::Private
{
    RecordStore store;
    LookupController controller{&store};
    TMXHudWindow panel;
    PanelWindowLevel panelLevel{&panel};
    StatusItem statusItem;
    ListTableModel results{controller.resultList(),
                           {{QStringLiteral("sourceLanguageText"), LookupAgent::tr("Source"), {}},
                            {QStringLiteral("targetLanguageText"), LookupAgent::tr("Target"), {}}}};
    std::unique_ptr<TMXFileGroupLoader> loader;
    std::unique_ptr<ResultSelectionSync> resultSelection; // once the table has its model
    // Owned by the results table; its data, not the table, is what the toggle reads.
    QAction *targetColumnAction = nullptr;
    ApplicationHotKeys hotKeys;
    SelectedTextSource selectedText;
    PanelPresenter presenter{panel};
    FrontApplicationTracker frontApplication{panel};
    HotKeyHandler hotKeyHandler{controller, selectedText, presenter};
    TarvelPreferencesController preferences;
    DocumentController documents;
    // How long a load takes, and the longest the panel waited for the event loop meanwhile.
    QElapsedTimer loadTime;
    qint64 readTime = 0; // until the load ended, in ms; the search is prepared after it
    bool loadEnded = false;
    // Restarted at each turn of the probe; what it shows beyond the probe's interval is the wait.
    QElapsedTimer sinceProbe;
    QTimer probe;
    qint64 longestWait = 0;
    qint64 longestWaitEnded = 0; // ms since the load started
};

LookupAgent::LookupAgent(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    // The first agent made becomes the shared one, and a preferences host that is already set is
    // kept as well.
    if (!s_sharedInstance)
        s_sharedInstance = this;
    if (!TarvelPreferencesHost::sharedHost())
        TarvelPreferencesHost::setSharedHost(&d->hotKeys);
    connect(&d->preferences, &TarvelPreferencesController::preferencesWindowWillClose, this,
            &LookupAgent::preferencesWindowWillClose);
    // Like the preferences, a document window is not covered by the panel while it shows.
    connect(&d->documents, &DocumentController::windowOpened, this,
            [this](DocumentWindow *window) { d->panelLevel.watch(window); });
    d->store.setUndoManager(nullptr); // a read-only memory: nothing to undo
    TMXDocument::setGlobalStoreOwner(this, &d->store);
    QFile::remove(QDir(applicationSupportFolder()).filePath(kScratchStoreFile));
    d->panel.setController(&d->controller);
    // Must exist before connectPanel, which connects its signals and reads its title.
    d->loader = std::make_unique<TMXFileGroupLoader>(&d->store, &d->controller, d->panel.fileGroupPopUp());
    buildResultsTable();
    buildMenus();
    connectPanel();
    observeSettings();
    followTheDesktop();
}

LookupAgent::~LookupAgent()
{
    d->loader.reset(); // stops a running reader before the store goes
    // Each global role is given up only if this agent still holds it, so that destroying one agent
    // does not take the role from another.
    if (TMXDocument::documentForStore(&d->store) == this)
        TMXDocument::setGlobalStoreOwner(nullptr, nullptr);
    if (s_sharedInstance == this)
        s_sharedInstance = nullptr;
}

LookupAgent *LookupAgent::sharedInstance()
{
    return s_sharedInstance;
}

QString LookupAgent::applicationSupportFolder()
{
    // The generic location carries no program name, hence the folder added below: on Linux this is
    // typically ~/.local/share/Tarvel.
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    const QString folder = QDir(base).filePath(QStringLiteral("Tarvel"));
    // Makes missing parent folders too, and does nothing when the folder is there already.
    QDir().mkpath(folder);
    return folder;
}

RecordStore *LookupAgent::store() const
{
    // This and the other accessors lend pointers to parts the agent owns; they end with it, so a
    // caller must neither delete them nor keep them longer.
    return &d->store;
}

LookupController *LookupAgent::lookupController() const
{
    return &d->controller;
}

TMXHudWindow *LookupAgent::panel() const
{
    return &d->panel;
}

void LookupAgent::openDocuments(const QStringList &paths)
{
    d->documents.openDocuments(paths);
}

DocumentController *LookupAgent::documentController() const
{
    return &d->documents;
}

StatusItem *LookupAgent::statusItem() const
{
    return &d->statusItem;
}

TMXFileGroupLoader *LookupAgent::fileGroupLoader() const
{
    return d->loader.get();
}

void LookupAgent::buildResultsTable()
{
    d->panel.setResultsModel(&d->results);
    QTableView *table = d->panel.resultsView();
    const SearchTermHighlighter highlighter = SearchTermHighlighter::of(&d->controller);
    // Each column needs a delegate of its own, as the side is fixed when it is made. The table is
    // given as parent because setItemDelegateForColumn does not take ownership.
    for (const auto &[column, side] : {std::pair{SourceColumn, SearchTermHighlighter::Side::Source},
                                       std::pair{TargetColumn, SearchTermHighlighter::Side::Target}}) {
        auto *cell = new HighlightingDelegate(side, table);
        cell->setHighlighter(highlighter);
        table->setItemDelegateForColumn(column, cell);
    }
    using Side = TMXTextLengthSortDescriptor::Side;
    // One ordering per column, in column order: the first sorts by the length of the source text,
    // the second by that of the target text.
    d->panel.setColumnOrderings({SortDescriptor(std::make_shared<TMXTextLengthSortDescriptor>(Side::Source)),
                                 SortDescriptor(std::make_shared<TMXTextLengthSortDescriptor>(Side::Target))});
    // A Qt view gets a new selection model along with its model, so the sync is made only after
    // setResultsModel.
    d->resultSelection = std::make_unique<ResultSelectionSync>(*table, *d->controller.resultList());
    connect(d->resultSelection.get(), &ResultSelectionSync::selectionChanged, this,
            &LookupAgent::showSelectedUnit);
}

void LookupAgent::showSelectedUnit()
{
    // Only the first of several selected units is shown. With nothing selected both views are
    // given an empty string, so no text of an earlier result stays behind. The cast relies on the
    // result list holding nothing but units.
    const QList<TMXModelObject *> selected = d->controller.resultList()->selectedRecords();
    const auto *unit = selected.isEmpty() ? nullptr : static_cast<const TMXModelObject_TU *>(selected.first());
    const SearchTermHighlighter highlighter = SearchTermHighlighter::of(&d->controller);
    using Side = SearchTermHighlighter::Side;
    d->panel.sourceTextView()->setStyledString(HighlightedSearchTermTransformer(highlighter, Side::Source)
                                                   .highlightedString(unit ? unit->sourceLanguageText() : QString()));
    d->panel.targetTextView()->setStyledString(HighlightedSearchTermTransformer(highlighter, Side::Target)
                                                   .highlightedString(unit ? unit->targetLanguageText() : QString()));
}

void LookupAgent::buildMenus()
{
    QTableView *table = d->panel.resultsView();
    // With this policy the table's own actions are its context menu, in the order they are added,
    // so the order of the calls below is the order of the menu.
    table->setContextMenuPolicy(Qt::ActionsContextMenu);
    using CopiedTexts = LookupController::CopiedTexts;
    const auto addCopy = [&](const QString &title, CopiedTexts texts, const QList<QKeySequence> &keys = {}) {
        auto *action = new QAction(title, table);
        action->setShortcuts(keys);
        // The shortcuts work only while the table itself has the focus; Ctrl+C or Return pressed
        // in another field of the panel is left to that field.
        action->setShortcutContext(Qt::WidgetShortcut);
        // `texts` is captured by value, since the parameter is gone by the time the action is
        // triggered.
        connect(action, &QAction::triggered, this, [this, texts] { d->controller.copySelectedTMXTUs(texts); });
        table->addAction(action);
    };
    addCopy(tr("Copy source and target"), CopiedTexts::SourceAndTarget, QKeySequence::keyBindings(QKeySequence::Copy));
    addCopy(tr("Copy all variants"), CopiedTexts::AllVariants);
    addCopy(tr("Copy source"), CopiedTexts::Source);
    // The translation is what a translator takes from a result: Return copies it too.
    addCopy(tr("Copy target"), CopiedTexts::Target,
            {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    const auto addSeparator = [table] {
        auto *separator = new QAction(table);
        separator->setSeparator(true);
        table->addAction(separator);
    };
    const auto addCommand = [&](const QString &title, void (LookupAgent::*command)()) {
        auto *action = new QAction(title, table);
        connect(action, &QAction::triggered, this, command);
        table->addAction(action);
        return action;
    };
    addSeparator();
    addCommand(tr("Show in file manager"), &LookupAgent::revealParentFileOfSelectedTUs);
    addCommand(tr("Open file"), &LookupAgent::openParentFileOfSelectedTUs);
    addSeparator();
    // The label names what a click will do and the data what is true now, so a column that starts
    // out shown has the label "Hide…" with the state Shown.
    d->targetColumnAction = new QAction(tr("Hide target column"), table);
    d->targetColumnAction->setData(int(TargetColumnState::Shown));
    connect(d->targetColumnAction, &QAction::triggered, this, [this] { toggleTargetColumnVisibility(d->targetColumnAction); });
    table->addAction(d->targetColumnAction);
}

void LookupAgent::connectPanel()
{
    // The tray item and the panel offer several of the same commands; both are led to the same
    // targets, so a command behaves alike from either place.
    StatusItem *item = &d->statusItem;
    connect(item, &StatusItem::showPanelRequested, this, &LookupAgent::showPanel);
    connect(item, &StatusItem::aboutRequested, this, &LookupAgent::showAboutWindow);
    connect(item, &StatusItem::preferencesRequested, this, &LookupAgent::showPreferences);
    connect(item, &StatusItem::quitRequested, this, &LookupAgent::quit);
    connect(item, &StatusItem::openDocumentRequested, this, [this] { d->documents.openDocumentsWithDialog(); });
    connect(item, &StatusItem::recentDocumentsMenuAboutToShow, &d->documents,
            &DocumentController::fillRecentDocumentsMenu);
    connect(item, &StatusItem::searchOpenDocumentsRequested, &d->documents,
            &DocumentController::showSearchAcrossDocuments);
    TMXHudWindow *panel = &d->panel;
    connect(panel, &TMXHudWindow::aboutRequested, this, &LookupAgent::showAboutWindow);
    connect(panel, &TMXHudWindow::preferencesRequested, this, &LookupAgent::showPreferences);
    connect(panel, &TMXHudWindow::quitRequested, this, &LookupAgent::quit);
    connect(panel, &TMXHudWindow::openDocumentRequested, this, [this] { d->documents.openDocumentsWithDialog(); });
    connect(panel, &TMXHudWindow::recentDocumentsMenuAboutToShow, &d->documents,
            &DocumentController::fillRecentDocumentsMenu);
    connect(panel, &TMXHudWindow::searchOpenDocumentsRequested, &d->documents,
            &DocumentController::showSearchAcrossDocuments);
    connect(panel, &TMXHudWindow::dismissRequested, this, &LookupAgent::hidePanel);
    connect(panel, &TMXHudWindow::tmxFilesDropped, d->loader.get(), &TMXFileGroupLoader::loadDroppedTMXFiles);
    connect(panel, &TMXHudWindow::sourceLanguageChosen, &d->controller, &LookupController::sourceLanguageChanged);
    connect(panel, &TMXHudWindow::targetLanguageChosen, &d->controller, &LookupController::targetLanguageChanged);
    TMXFileGroupLoader *loader = d->loader.get();
    connect(loader, &TMXFileGroupLoader::panelTitleChanged, panel, &QWidget::setWindowTitle);
    // A title the loader settled before the connection above was made would not be signalled
    // again, so it is fetched once here.
    panel->setWindowTitle(loader->panelTitle());
    connect(loader, &TMXFileGroupLoader::loadProgressChanged, panel, &TMXHudWindow::setLoadProgress);
    connect(loader, &TMXFileGroupLoader::uniqueLanguagesInCurrentFileSetChanged, panel, &TMXHudWindow::setLanguageEntries);
    // Without the blocker the two calls could come back as sourceLanguageChosen and
    // targetLanguageChosen and reach the controller as if the user had picked the languages.
    connect(loader, &TMXFileGroupLoader::defaultLanguagesSelected, panel, [panel](qsizetype source, qsizetype target) {
        const QSignalBlocker blocker(panel); // the headers have the languages already
        panel->setSelectedSourceLanguageIndex(int(source));
        panel->setSelectedTargetLanguageIndex(int(target));
    });
    connect(loader, &TMXFileGroupLoader::showPreferencesRequested, this, &LookupAgent::showPreferences);
    d->probe.setInterval(10);
    connect(&d->probe, &QTimer::timeout, this, &LookupAgent::probeEventLoop);
    connect(&d->controller, &LookupController::isLoadingTMXChanged, this, &LookupAgent::timeLoad);
    // The signal tells of a change in either direction; results are counted only when it leaves
    // the controller idle.
    connect(&d->controller, &LookupController::isSearchingChanged, this, [this] {
        if (!d->controller.isSearching())
            qCDebug(lcAgent).noquote() << QStringLiteral("look-up \"%1\" in mode %2 gave %3 results")
                                              .arg(d->controller.termToLookup())
                                              .arg(int(d->controller.searchMode()))
                                              .arg(d->controller.resultList()->arrangedObjects().size());
    });
}

// Only for the log: no probe wakes the event loop while nobody reads it.
void LookupAgent::timeLoad()
{
    if (!lcAgent().isDebugEnabled())
        return;
    // A load that begins before the last one was reported starts the measures afresh, and that
    // earlier load is not logged.
    if (d->controller.isLoadingTMX()) {
        d->loadTime.start();
        d->loadEnded = false;
        d->sinceProbe.start();
        d->longestWait = 0;
        d->probe.start();
        return;
    }
    // The work that ends a load runs around this report: the probe's next turn measures it.
    d->readTime = d->loadTime.elapsed();
    d->loadEnded = true;
}

// The load is told once the event loop turned after its end and its search is prepared.
void LookupAgent::probeEventLoop()
{
    // A turn that comes 35 ms after the last one, with the interval of 10 ms, gives a wait of 25
    // ms; it replaces a longest wait of 20 but not one of 30. A turn that comes early gives a
    // negative wait, which cannot beat the 0 each load starts from.
    if (const qint64 wait = d->sinceProbe.restart() - d->probe.interval(); wait > d->longestWait) {
        d->longestWait = wait;
        d->longestWaitEnded = d->loadTime.elapsed();
    }
    // The probe keeps running while the search is being prepared, so a wait in that phase counts
    // towards the longest one too.
    if (!d->loadEnded || d->controller.isPreparingSearch())
        return;
    d->probe.stop();
    d->loadEnded = false;
    qCDebug(lcAgent).noquote()
        << QStringLiteral("load of %1 units ended after %2 ms, its search prepared after %3 ms; the longest wait "
                          "for the event loop was %4 ms, ending at %5 ms")
               .arg(d->store.count(d->store.model().tu()))
               .arg(d->readTime)
               .arg(d->loadTime.elapsed())
               .arg(d->longestWait)
               .arg(d->longestWaitEnded);
}

void LookupAgent::applicationDidFinishLaunching()
{
    // From the event loop, over the panel: a modal alert before it would outlive a quit.
    QTimer::singleShot(0, this, [this] {
        d->selectedText.warnForMissingSelectionAccess();
        installApplicationHotKeys();
    });
    d->controller.resetSortDescriptor();
    // The load does not depend on the panel being opened: the term hot key can look something up
    // while the panel stays hidden.
    d->loader->loadTMXFileGroup(int(Settings::shared().integerValue(AgentSettings::kCurrentTMXFileGroupTag)));
    if (Settings::shared().boolValue(AgentSettings::kOpenTMXPanelOnLaunch))
        showPanel();
}

void LookupAgent::observeSettings()
{
    // Each observer holds its own copy of the key, as the loop's reference is gone when a setting
    // changes later.
    for (const QString &key : highlightKeys() + QStringList{LookupSettings::kTmxFontSize})
        Settings::shared().observe(key, this, [this, key](const QVariant &) { settingChanged(key); });
}

void LookupAgent::settingChanged(const QString &key)
{
    // Each header holds the flag itself, so the change is written to those now in the store, and
    // before the redraw below, which is to show its effect.
    if (key == AgentSettings::kFuzzyLanguageCodes) {
        const bool fuzzy = Settings::shared().boolValue(key);
        for (TMXModelObject *header : d->store.fetch(d->store.model().header()))
            static_cast<TMXModelObject_Header *>(header)->setFuzzyLanguageCodes(fuzzy);
    }
    if (key == LookupSettings::kTmxFontSize)
        d->controller.resultList()->announceSelectionChanged(); // the texts are shown again, in the new size
    else
        redrawHighlights();
}

void LookupAgent::redrawHighlights()
{
    // A scroll area paints its content on the viewport; an update of the view itself would not
    // repaint the cells. The two text views hold strings that are already styled, so theirs are
    // built again instead.
    d->panel.resultsView()->viewport()->update();
    showSelectedUnit();
}

void LookupAgent::showPanel()
{
    d->presenter.showPanel();
}

void LookupAgent::hidePanel()
{
    // Closing goes through the presenter, not straight to the window, so that the tracker
    // connected to it can learn that the user put the panel away.
    d->presenter.hidePanel();
}

// Hot keys and the program in front, as the desktop offers them, and what the panel does with them.
void LookupAgent::followTheDesktop()
{
    connect(&d->hotKeys, &ApplicationHotKeys::hotKeyReleased, this,
            [this](int id) { d->hotKeyHandler.handleHotKey(id); });
    connect(&d->hotKeys, &ApplicationHotKeys::registrationChanged, this, &LookupAgent::showHotKeysInToolTip);
    connect(&d->hotKeys, &ApplicationHotKeys::showPreferencesRequested, this, &LookupAgent::showPreferences);
    FrontApplicationTracker *front = &d->frontApplication;
    connect(&d->presenter, &PanelPresenter::panelWillShow, front, &FrontApplicationTracker::panelWillShow);
    // The tracker itself hides the panel directly and not through the presenter. If its own hiding
    // came in here as panelWillHide, it would forget that the panel was visible and not bring it
    // back with the program it was shown over.
    connect(&d->presenter, &PanelPresenter::panelWillHide, front, &FrontApplicationTracker::panelWillHide);
    connect(front, &FrontApplicationTracker::showPanelRequested, &d->presenter, &PanelPresenter::showPanel);
}

HotKey &LookupAgent::termUpdateHotKey() const
{
    return d->hotKeys.termUpdateHotKey();
}

HotKey &LookupAgent::tmxPanelHotKey() const
{
    return d->hotKeys.tmxPanelHotKey();
}

ApplicationHotKeys *LookupAgent::hotKeys() const
{
    return &d->hotKeys;
}

void LookupAgent::installApplicationHotKeys()
{
    d->hotKeys.installApplicationHotKeys();
}

// The tray's tool tip names the hot keys that work, as a reminder of the combinations.
void LookupAgent::showHotKeysInToolTip()
{
    // The program's name comes first, so the tip still says something when no hot key is
    // registered.
    QStringList lines{QApplication::applicationDisplayName()};
    for (const auto &[id, line] : {std::pair{int(TermHotKeyId), tr("%1 looks up the selected text")},
                                   std::pair{int(PanelHotKeyId), tr("%1 shows and hides the panel")}}) {
        const HotKey &value = id == TermHotKeyId ? termUpdateHotKey() : tmxPanelHotKey();
        // registerOne registers only valid combinations, and the dereference of the optional text
        // relies on that. A key holding Ctrl+Alt+U gives the line "Ctrl+Alt+U looks up the
        // selected text".
        if (d->hotKeys.isRegistered(id))
            lines << line.arg(*value.menuItemString());
    }
    d->statusItem.trayIcon()->setToolTip(lines.join(QLatin1Char('\n')));
}

SelectedTextSource *LookupAgent::selectedTextSource() const
{
    return &d->selectedText;
}

HotKeyHandler *LookupAgent::hotKeyHandler() const
{
    return &d->hotKeyHandler;
}

FrontApplicationTracker *LookupAgent::frontApplicationTracker() const
{
    return &d->frontApplication;
}

void LookupAgent::serviceLookup(const QString &text)
{
    // The same two steps as for the term hot key, in the same order, because the search takes the
    // term set before it. Here the panel is shown whatever the settings say.
    d->controller.setTermToLookup(text);
    d->controller.searchTimerFired(); // as a press of the search field: now, not after the typing delay
    showPanel();
}

void LookupAgent::showAboutWindow()
{
    d->panel.raise();
    // The box opens from the event loop, 100 ms after the panel was raised; with `this` as context
    // the call is dropped if the agent is destroyed before that.
    QTimer::singleShot(100, this, [] {
        // No parent: the panel's dark style sheet would reach the box.
        QMessageBox::about(nullptr, tr("About %1").arg(QApplication::applicationDisplayName()),
                           tr("<b>%1</b> %2<p>Looks up the selected text in your translation memories.</p>")
                               .arg(QApplication::applicationDisplayName(), QApplication::applicationVersion()));
    });
}

void LookupAgent::showPreferences()
{
    d->preferences.showPreferences();
    // The window is asked for only after the call that shows it, and there may still be none to
    // watch.
    if (QMainWindow *window = d->preferences.window())
        d->panelLevel.watch(window);
}

void LookupAgent::quit()
{
    // All unsaved documents are reviewed before the first one is closed, so a refusal leaves every
    // window open and the agent running.
    if (!d->documents.reviewUnsavedDocuments())
        return;
    d->documents.closeAllDocuments();
    d->loader->releaseTMXImportForQuit();
    // Sent last, once the documents are closed and the import is released, because whoever
    // receives it may end the program.
    Q_EMIT quitRequested();
}

void LookupAgent::toggleTargetColumnVisibility(QAction *sender)
{
    QTableView *table = d->panel.resultsView();
    // Column, label and data must change together, as the next click goes by the data alone. From
    // Shown, `hide` is true: the column goes, the label becomes "Show target column" and the data
    // 0; the next click turns all three back.
    const bool hide = targetColumnStateOf(*sender) == TargetColumnState::Shown;
    table->setColumnHidden(TargetColumn, hide); // the columns stretch: shown, each takes half the table
    sender->setText(hide ? tr("Show target column") : tr("Hide target column"));
    sender->setData(int(hide ? TargetColumnState::Hidden : TargetColumnState::Shown));
}


QStringList LookupAgent::parentFilePathsOfSelectedTUs() const
{
    QStringList paths;
    // Each file is listed once, in the order of the selection: two units from a.tmx and one from
    // b.tmx give two paths. A unit without a parent, or whose header has no path, adds nothing, so
    // the list can be empty. The cast relies on a unit's parent being its header.
    for (const TMXModelObject *unit : d->controller.resultList()->selectedRecords()) {
        const auto *header = static_cast<const TMXModelObject_Header *>(unit->parent());
        if (header && !header->filePath().isEmpty() && !paths.contains(header->filePath()))
            paths.append(header->filePath());
    }
    return paths;
}

void LookupAgent::revealParentFileOfSelectedTUs()
{
    FileActions::revealFiles(parentFilePathsOfSelectedTUs());
}

void LookupAgent::openParentFileOfSelectedTUs()
{
    FileActions::openFiles(parentFilePathsOfSelectedTUs());
}

void LookupAgent::preferencesWindowWillClose()
{
    // The group pop-up and the close button's tool tip are brought up to date once, when the
    // window closes, rather than at each edit in a pane.
    d->loader->resetTMXFileGroupPopupButton();
    d->panel.resetCloseBtnTooltip();
}

void LookupAgent::applicationWillTerminate()
{
    d->loader->storeLanguageChoice();
    // For a hidden panel the setting is left alone, as it holds the frame from when the panel was
    // last put away.
    if (d->panel.isVisible())
        d->panel.saveGeometryToSettings();
}
