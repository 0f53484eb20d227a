/*
 * Drives a whole LookupAgent through its panel, lookup controller, group loader, hot key handler
 * and preferences host, and checks what these then show or store. Before each test init makes a
 * fresh agent; after it cleanup destroys that agent and puts shared settings back, since Settings
 * outlives the agent. Tests that need units write small TMX files, load them as the only group and
 * wait for the loader before they look at the results. Hot keys, selections, program switches and
 * alert answers are fed in by direct calls instead of coming from the desktop.
 */
#include "GroupFixtures.h"
#include <TestRunner.h>

#include <agent/AgentSettings.h>
#include <agent/ApplicationHotKeys.h>
#include <agent/LookupAgent.h>
#include <agent/FrontApplicationTracker.h>
#include <agent/HotKeyHandler.h>
#include <agent/SelectedTextSource.h>
#include <agent/TMXFileGroupLoader.h>
#include <agent/TMXHudWindow.h>
#include <agent/TarvelLookupService.h>
#include <agent/TarvelPreferencesController.h>
#include <document/TMXDocument.h>
#include <editor/DocumentController.h>
#include <editor/DocumentWindow.h>
#include <editor/EditorSettings.h>
#include <widgets/TextWrappingTable.h>
#include <foundation/Alert.h>
#include <lookup/LookupController.h>
#include <store/RecordListController.h>
#include <store/RecordStore.h>
#include <store/TMXModelObject_Header.h>
#include <widgets/TarvelPreferencesHost.h>
#include <widgets/HotKey.h>

#include <QAction>
#include <QClipboard>
#include <QApplication>
#include <QGuiApplication>
#include <QStyle>
#include <QTimer>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace GroupFixtures;

// Lets a QTest data column hold an optional string, which termHotKeyCapture needs to tell no
// selection from an empty one. The macro has to stand outside every namespace.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
constexpr Qt::KeyboardModifiers kCtrlAlt = Qt::ControlModifier | Qt::AltModifier;

// A hot key as the settings file on disk holds it, not as the program's settings hold it now.
std::optional<HotKey> hotKeyOnDisk(const QString &key)
{
    // Reads the file anew at each call, so a value that so far lives only in the Settings object
    // is not found here.
    QFile file(Settings::defaultFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject settings = QJsonDocument::fromJson(file.readAll()).object();
    // A key that is absent gives nullopt, while a key stored empty gives a HotKey without a key.
    // Comparing the result with HotKey() therefore fails when nothing was written.
    if (!settings.contains(key))
        return std::nullopt;
    // The stored value is an object whose "@data" entry holds the coded hot key in Base64.
    const QString data = settings.value(key).toObject().value(QLatin1String("@data")).toString();
    return HotKey::initWithCoder(QByteArray::fromBase64(data.toLatin1()));
}

// A memory of English-German units with the given texts, in this order.
QString writePairs(const QString &path, const QList<std::pair<QString, QString>> &pairs)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tmx version=\"1.4\">\n"
                      "<header creationtool=\"test\" srclang=\"en-GB\" datatype=\"plaintext\"/>\n<body>\n";
    // Both texts go in through one arg call, so a percent sign with a digit in the source text is
    // not taken for the place of the target. Escaping keeps characters such as & and < from
    // breaking the XML.
    for (const auto &[source, target] : pairs)
        text += QStringLiteral("<tu><tuv xml:lang=\"en-GB\"><seg>%1</seg></tuv><tuv xml:lang=\"de-DE\"><seg>%2</seg></tuv></tu>\n")
                    .arg(source.toHtmlEscaped(), target.toHtmlEscaped())
                    .toUtf8();
    QFile out(path);
    // Opening for writing empties a file of the same name, so tests can use "pairs.tmx" again. On
    // failure the path returned is empty.
    if (!out.open(QIODevice::WriteOnly) || out.write(text + "</body>\n</tmx>\n") < 0)
        return {};
    return path;
}

// The texts of column 0 from the table's own model, top to bottom, so a test can compare the order
// of the rows as well as their number.
QStringList sourcesShown(const QTableView *table)
{
    QStringList texts;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        texts.append(table->model()->index(row, 0).data().toString());
    return texts;
}

// Clicks a column's header as a user would. The table must be shown and laid out first, because
// the position comes from the section's place in the viewport.
void clickHeader(QTableView *table, int column)
{
    QHeaderView *header = table->horizontalHeader();
    // The click goes to the viewport, which receives a scroll area's mouse events. Ten pixels in
    // from the section's left edge keeps it clear of the border, where a press would start
    // resizing the column.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
}

// The hot key settings that cleanup puts back after each test, kept in one list so that a test may
// change them without resetting them itself.
QStringList hotKeySettings()
{
    return {QStringLiteral("termUpdateHotKey"), QStringLiteral("tmxPanelHotKey"), QStringLiteral("useTermUpdateHotKey"),
            QStringLiteral("useMainPanelHotKey"), QStringLiteral("termUpdateHotkeyDisplaysTMXPanel"),
            QStringLiteral("activateOnDisplay"), QStringLiteral("focusSearchField")};
}
} // namespace

// QTest runs the private slots as tests and takes a slot whose name ends in _data as the source of
// rows for the test of that name. The helpers stand in the plain private section so that they are
// not run as tests.
class tst_LookupAgent : public QObject
{
    Q_OBJECT
private:
    // One directory for the whole class, so files stay there from one test to the next. Declared
    // before the agent, it is also destroyed after it.
    QTemporaryDir m_dir;
    std::unique_ptr<LookupAgent> m_agent;

    // Writes a file into the test directory and gives its full path. A braced number sets the
    // units alone: {3} means units 0, 1 and 2, each in en-GB and de-DE.
    QString tmx(const QString &name, const TmxFile &file = {}) { return writeTmx(m_dir.filePath(name), file); }

    // Makes the given files the only group, at index 0, and loads it. Loading goes on after the
    // call returns, so the wait keeps the event loop turning. True means that loading ended within
    // 30 seconds, not that the files had the expected content; callers check that through the
    // results.
    bool loadGroupOf(const QStringList &paths)
    {
        setGroups({group(QStringLiteral("Test"), paths)});
        m_agent->fileGroupLoader()->loadTMXFileGroup(0);
        return QTest::qWaitFor([this] { return !m_agent->fileGroupLoader()->isLoadingGroup(); }, 30000);
    }

    // Selects by position in the arranged list, so it must run after the load or look-up whose
    // results are wanted.
    void selectAllResults()
    {
        RecordListController *results = m_agent->lookupController()->resultList();
        QList<qsizetype> all;
        for (qsizetype i = 0; i < results->arrangedObjects().size(); ++i)
            all.append(i);
        results->setSelectionIndexes(all);
    }

private Q_SLOTS:
    void init()
    {
        // A failed check in init makes QTest skip the test, so no test runs without a directory to
        // write in.
        QVERIFY(m_dir.isValid());
        m_agent = std::make_unique<LookupAgent>();
    }

    void cleanup()
    {
        // The agent goes first, so the settings below are put back with no agent left to react to
        // them or to store a value after the reset.
        m_agent.reset();
        resetSettings({LookupSettings::kTmxFileGroups, AgentSettings::kCurrentTMXFileGroupTag, QStringLiteral("fuzzyLanguageCodes"),
                       AgentSettings::kLastPreferencesPane});
        resetSettings(hotKeySettings());
        resetSettings({AgentSettings::kPanelGeometry, QStringLiteral("selectFirstSearchHit")});
        // A factory value stays registered when a key is reset. Without this line the Ctrl+Alt+U
        // that hotKeySetInAPaneIsKeptAtOnce registers would be the term hot key in the tests after
        // it.
        Settings::shared().registerFactoryValues({{QStringLiteral("termUpdateHotKey"), QVariant()}});
    }

    void isTheSharedInstance()
    {
        QCOMPARE(LookupAgent::sharedInstance(), m_agent.get());
        QCOMPARE(LookupController::sharedInstance(), m_agent->lookupController());
    }

    void quitReviewsTheDocuments_data()
    {
        // The answer is kept as an int because that is what an alert presenter returns.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("quits");
        QTest::newRow("don't save") << int(DocumentWindow::Answer::Discard) << true;
        QTest::newRow("cancel") << int(DocumentWindow::Answer::Cancel) << false;
    }

    // The agent owns its store; the documents it opens are each asked about before it quits.
    void quitReviewsTheDocuments()
    {
        QFETCH(int, answer);
        QFETCH(bool, quits);
        QCOMPARE(TMXDocument::documentForStore(m_agent->store()), m_agent.get());
        Settings::shared().registerFactoryValues({{EditorSettings::kRecentDocuments, QStringList()}});
        m_agent->openDocuments({tmx(QStringLiteral("open.tmx"))});
        QCOMPARE(m_agent->documentController()->windows().size(), 1);
        DocumentWindow *window = m_agent->documentController()->windows().first();
        // The file is read after openDocuments returns; the first row can be edited only once the
        // import is done.
        QTRY_VERIFY(!window->document()->isImporting());
        QAbstractItemModel *model = window->unitsTable()->model();
        // The edit gives the document an unsaved change, so that quitting has something to ask
        // about.
        QVERIFY(model->setData(model->index(0, 0), QStringLiteral("changed")));

        QList<AlertRequest> asked;
        const Alert::Presenter previous = Alert::setPresenter([&](const AlertRequest &request) {
            asked.append(request);
            return answer;
        });
        QSignalSpy quit(m_agent.get(), &LookupAgent::quitRequested);
        m_agent->quit();
        // Put back before the first check after quitting: a failed QCOMPARE leaves the function at
        // once, and the presenter refers to this function's local variables.
        Alert::setPresenter(previous);
        QCOMPARE(asked.size(), 1);
        // Discard sends the quit request once and leaves no window open. Cancel sends none and
        // leaves the one window where it was.
        QCOMPARE(quit.size(), quits ? 1 : 0);
        QCOMPARE(m_agent->documentController()->windows().size(), quits ? 0 : 1);
    }

    // The panes edit the agent's own values, not copies.
    void isThePreferencesHost()
    {
        TarvelPreferencesHost *host = TarvelPreferencesHost::sharedHost();
        QVERIFY(host);
        // Addresses are compared, not values: two equal copies would pass a comparison by value,
        // yet an edit in a pane would then never reach the agent.
        QCOMPARE(&host->termUpdateHotKey(), &m_agent->termUpdateHotKey());
        QCOMPARE(&host->tmxPanelHotKey(), &m_agent->tmxPanelHotKey());
        // Set through the agent and cleared through the host; the agent must see the cleared key.
        m_agent->tmxPanelHotKey() = HotKey(Qt::Key_P, Qt::ControlModifier);
        host->tmxPanelHotKey().clearHotKeyEvent();
        host->hotKeyChanged(LookupAgent::PanelHotKeyId);
        QVERIFY(!m_agent->tmxPanelHotKey().validHotKey());
        // The shared host must end with the agent, so that a caller finds null instead of a
        // destroyed object.
        m_agent.reset();
        QCOMPARE(TarvelPreferencesHost::sharedHost(), nullptr);
    }

    // The program's own panes, from the pane folder beside it.
    void preferencesOpenOnTheProgramsPanes()
    {
        m_agent->showPreferences();
        TarvelPreferencesController *preferences = TarvelPreferencesController::sharedInstance();
        QVERIFY(preferences);
        QVERIFY(preferences->loadedPaneIds().contains(u"General"_qs));
        QVERIFY(preferences->window() && preferences->window()->isVisible());
        // The spy is in place before the close, since the signal is expected to have been sent by
        // the time close returns.
        QSignalSpy willClose(preferences, &TarvelPreferencesController::preferencesWindowWillClose);
        preferences->window()->close();
        QCOMPARE(willClose.size(), 1);
    }

    // Hidden, then shown again: the two columns share the table's width in halves.
    void targetColumnToggles()
    {
        QTableView *table = m_agent->panel()->resultsView();
        m_agent->panel()->resize(600, 600);
        m_agent->panel()->show();
        // The widths compared at the end are real only once the window is shown and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(m_agent->panel()));
        QAction action;
        // The action's data follows the column: 1 while it is shown, 0 while it is hidden. The
        // text names what the next trigger will do, so it is always the opposite of the present
        // state.
        action.setData(1);
        m_agent->toggleTargetColumnVisibility(&action);
        QVERIFY(table->isColumnHidden(1));
        QCOMPARE(action.text(), QStringLiteral("Show target column"));
        QCOMPARE(action.data().toInt(), 0);

        m_agent->toggleTargetColumnVisibility(&action);
        QVERIFY(!table->isColumnHidden(1));
        QCOMPARE(action.text(), QStringLiteral("Hide target column"));
        QCOMPARE(action.data().toInt(), 1);
        QCOMPARE(table->columnWidth(0) + table->columnWidth(1), table->viewport()->width());
        // An odd width cannot be halved evenly: 585 pixels give 292 and 293. One pixel of
        // difference is allowed, while the sum above must fill the viewport exactly.
        QVERIFY(std::abs(table->columnWidth(0) - table->columnWidth(1)) <= 1);
    }

    // Units from two files, all selected: each file once, in the order of the results; a file
    // gone since gets its alert.
    void parentFilesOfTheSelection()
    {
        const QString first = tmx(QStringLiteral("first.tmx"), {3});
        const QString second = tmx(QStringLiteral("second.tmx"), {2});
        QVERIFY(loadGroupOf({first, second}));
        selectAllResults();
        // Three units from the first file and two from the second; the five selected units must
        // come down to two paths.
        QCOMPARE(m_agent->lookupController()->resultList()->selectedObjects().size(), 5);
        QCOMPARE(m_agent->parentFilePathsOfSelectedTUs(), (QStringList{first, second}));

        // The file is removed after the load, so its units are still in the results and still name
        // it. Only opening it can show that it is gone.
        QVERIFY(QFile::remove(second));
        // Answers the alert in place of a user, and puts the earlier presenter back when the test
        // leaves, also after a failed check.
        AlertRecorder alerts;
        m_agent->openParentFileOfSelectedTUs();
        QCOMPARE(alerts.requests.size(), 1);
        QCOMPARE(alerts.requests.first().message, QStringLiteral("\"second.tmx\" could not be found."));
        QVERIFY(alerts.requests.first().informativeText.contains(QStringLiteral("may have been moved or deleted")));
    }

    // After a load the panel lists the languages, the results show every unit and a typed
    // term narrows them.
    void loadFillsThePanel()
    {
        QVERIFY(loadGroupOf({tmx(QStringLiteral("memory.tmx"), {4})}));
        // Two entries because every unit holds the same two languages, en-GB and de-DE.
        QCOMPARE(m_agent->panel()->sourceLanguagePopUp()->count(), 2);
        QCOMPARE(m_agent->panel()->resultsView()->model()->rowCount(), 4);
        QCOMPARE(m_agent->panel()->windowTitle(), QStringLiteral("Tarvel | Test"));
        LookupController *controller = m_agent->lookupController();
        // The units are numbered 0 to 3, so "unit 2" is contained in one source text only.
        controller->setTermToLookup(QStringLiteral("unit 2"));
        controller->doLookup();
        QCOMPARE(m_agent->panel()->resultsView()->model()->rowCount(), 1);
    }

    // Files dropped on the panel are read into the store: a plain drop adds them.
    void dropsOnThePanelLoad()
    {
        QVERIFY(loadGroupOf({tmx(QStringLiteral("loaded.tmx"), {2})}));
        // Emits the panel's signal directly instead of acting out a drag. The false marks a plain
        // drop, so the two units already loaded stay and three are added, five in all.
        Q_EMIT m_agent->panel()->tmxFilesDropped({tmx(QStringLiteral("dropped.tmx"), {3})}, false);
        QVERIFY(QTest::qWaitFor([this] { return !m_agent->fileGroupLoader()->isLoadingGroup(); }, 30000));
        QCOMPARE(m_agent->lookupController()->resultList()->arrangedObjects().size(), 5);
    }

    // A text another program sends while the group is still read is looked up once it is in.
    void serviceLookupWaitsForTheLoad()
    {
        setGroups({group(QStringLiteral("Test"), {tmx(QStringLiteral("memory.tmx"), {40})})});
        m_agent->fileGroupLoader()->loadTMXFileGroup(0);
        // Called before the event loop has turned again, while the group is still being read. The
        // blanks and the line break around the text must be gone from the term, as the check below
        // shows.
        m_agent->serviceLookup(QStringLiteral("  unit 12 \n"));
        QVERIFY(QTest::qWaitFor([this] { return !m_agent->fileGroupLoader()->isLoadingGroup(); }, 30000));
        QCOMPARE(m_agent->lookupController()->termToLookup(), QStringLiteral("unit 12"));
        // Of the units 0 to 39 only number 12 contains "unit 12". A look-up made before the load
        // ended would have found too few units or none.
        QCOMPARE(m_agent->lookupController()->resultList()->arrangedObjects().size(), 1);
        QVERIFY(m_agent->panel()->isVisible());
    }

    // However a text comes in, what is looked up is no longer than the bound: a megabyte
    // selection or bus call must not hold the panel for its whole length.
    void everyWayInBoundsTheTerm_data()
    {
        QTest::addColumn<QString>("way");
        for (const char *way : {"bus", "command line", "hot key selection", "hot key clipboard", "search field"})
            QTest::newRow(way) << QString::fromLatin1(way);
    }

    // Sends the same overlong text through the way named by the row and expects the same shortened
    // term from each.
    void everyWayInBoundsTheTerm()
    {
        QFETCH(QString, way);
        // Five characters repeated 200,000 times: a million characters.
        const QString text = QStringLiteral("unit ").repeated(200'000);
        LookupController *controller = m_agent->lookupController();
        // Lets the clipboard row work: there the reader gives no selection, and the text is taken
        // from the clipboard only when this setting is on.
        Settings::shared().setValue(QStringLiteral("usePasteboardOnFailure"), true);
        if (way == u"bus") {
            auto *service = new TarvelLookupService(m_agent.get());
            service->Lookup(text);
            // Waits for the term, because a call from the bus need not have been carried out when
            // Lookup returns.
            QVERIFY(QTest::qWaitFor([controller] { return !controller->termToLookup().isEmpty(); }));
        } else if (way == u"command line") {
            m_agent->serviceLookup(text);
        } else if (way.startsWith(u"hot key")) {
            const bool selected = way.endsWith(u"selection");
            // For the selection row the clipboard is emptied, so the term found can only have come
            // from the selection.
            QGuiApplication::clipboard()->setText(selected ? QString() : text);
            m_agent->selectedTextSource()->setReader([selected, text]() -> std::optional<QString> {
                return selected ? std::optional(text) : std::nullopt;
            });
            m_agent->hotKeyHandler()->handleHotKey(LookupAgent::TermHotKeyId);
        } else {
            // By default a line edit holds no more than 32,767 characters, so the field gets a
            // shorter piece. The piece must not be shorter than the bound, or the comparison below
            // would fail.
            m_agent->panel()->searchField()->insert(text.left(20'000));
        }
        // The text is cut first and trimmed afterwards, so the term can be shorter than the bound:
        // cut after 10 characters, "unit unit " becomes "unit unit".
        QCOMPARE(controller->termToLookup(), text.left(LookupController::MaximumTermLength).trimmed());
        resetSettings({QStringLiteral("usePasteboardOnFailure")});
    }

    // The offscreen platform has no selection to read, as a Wayland desktop: one alert, and
    // its second button puts the shortcut's command on the clipboard.
    void warnsWhereNoSelectionCanBeRead()
    {
        // The rest holds only on a platform without a readable selection, so this is checked
        // first.
        QVERIFY(!QGuiApplication::clipboard()->supportsSelection());
        const QString key = QStringLiteral("warnForMissingAccessibilityAPI");
        Settings::shared().setValue(key, true);
        QList<AlertRequest> asked;
        const Alert::Presenter previous = Alert::setPresenter([&asked](const AlertRequest &request) {
            asked.append(request);
            // Button indexes start at 0, so 1 is the second button.
            return 1;
        });
        m_agent->selectedTextSource()->warnForMissingSelectionAccess();
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked.first().informativeText.contains(QStringLiteral("tarvel --lookup -")));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("wl-paste -p | tarvel --lookup -"));

        // With the setting off the second call must stay silent, so the count of alerts remains 1.
        Settings::shared().setValue(key, false);
        m_agent->selectedTextSource()->warnForMissingSelectionAccess();
        QCOMPARE(asked.size(), 1);
        Alert::setPresenter(previous);
        Settings::shared().resetToFactoryValue(key);
    }

    // The term hot key looks up the front program's selection; with none, the clipboard's
    // text when the setting allows; an empty selection is a selection.
    void termHotKeyCapture_data()
    {
        // An optional without a value means that no selection could be read; one holding an empty
        // string means that an empty selection was read.
        QTest::addColumn<std::optional<QString>>("selection");
        QTest::addColumn<bool>("clipboardFallback");
        QTest::addColumn<QString>("term");
        QTest::newRow("selection") << std::optional<QString>(QStringLiteral("unit 1")) << true << "unit 1";
        // The clipboard holds text and its use is allowed, yet the term stays empty, because an
        // empty selection was read. In the next row nothing was read, and the clipboard's text is
        // taken.
        QTest::newRow("empty selection") << std::optional<QString>(QString()) << true << "";
        QTest::newRow("clipboard") << std::optional<QString>() << true << "clipboard text";
        QTest::newRow("nothing") << std::optional<QString>() << false << "";
    }

    void termHotKeyCapture()
    {
        QFETCH(std::optional<QString>, selection);
        QFETCH(bool, clipboardFallback);
        QFETCH(QString, term);
        Settings::shared().setValue(QStringLiteral("usePasteboardOnFailure"), clipboardFallback);
        Settings::shared().setValue(QStringLiteral("termUpdateHotkeyDisplaysTMXPanel"), true);
        // Set for every row, so a wrong turn to the clipboard would show up in the term.
        QGuiApplication::clipboard()->setText(QStringLiteral("clipboard text"));
        // Replaces the reading of the desktop's selection. The value is captured as a copy because
        // the reader stays with the agent after this function has returned, until cleanup.
        m_agent->selectedTextSource()->setReader([selection] { return selection; });
        m_agent->hotKeyHandler()->handleHotKey(LookupAgent::TermHotKeyId);
        QCOMPARE(m_agent->lookupController()->termToLookup(), term);
        QVERIFY(m_agent->panel()->isVisible());
        resetSettings({QStringLiteral("usePasteboardOnFailure"), QStringLiteral("termUpdateHotkeyDisplaysTMXPanel")});
    }

    void panelHotKeyShowsAndHides()
    {
        m_agent->hotKeyHandler()->handleHotKey(LookupAgent::PanelHotKeyId);
        QVERIFY(m_agent->panel()->isVisible());
        m_agent->hotKeyHandler()->handleHotKey(LookupAgent::PanelHotKeyId);
        QVERIFY(!m_agent->panel()->isVisible());
        // The panel is hidden at this point, so an id wrongly taken for the panel's hot key would
        // show it.
        m_agent->hotKeyHandler()->handleHotKey(667);
        QVERIFY(!m_agent->panel()->isVisible());
    }

    // A minimised panel counts as visible to the window system: one press must bring it back,
    // not hide it first.
    void panelHotKeyShowsAMinimizedPanelAtOnce()
    {
        TMXHudWindow *panel = m_agent->panel();
        m_agent->showPanel();
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        panel->showMinimized();
        QVERIFY(panel->isMinimized());
        m_agent->hotKeyHandler()->handleHotKey(LookupAgent::PanelHotKeyId);
        QVERIFY(panel->isVisible());
        // Qt reports a minimised window as visible too, so the check above would pass even if
        // nothing had happened. This one tells that the panel really came back.
        QVERIFY(!panel->isMinimized());
        m_agent->hotKeyHandler()->handleHotKey(LookupAgent::PanelHotKeyId);
        QVERIFY(!panel->isVisible());
    }

    // A hot key set in a pane is in the settings file at once, not only at quit: a crash or a
    // kill keeps it. The factory key is read, not written; an emptied key is kept empty over it.
    void hotKeySetInAPaneIsKeptAtOnce()
    {
        // The factory value has to be registered before an agent starts, because the next checks
        // are about what an agent reads at its start. The one made by init is therefore replaced.
        m_agent.reset();
        Settings::shared().registerFactoryValues({{QStringLiteral("termUpdateHotKey"), QStringLiteral("Ctrl+Alt+U")}});
        m_agent = std::make_unique<LookupAgent>();
        QCOMPARE(m_agent->termUpdateHotKey(), HotKey(Qt::Key_U, kCtrlAlt));
        // Taking the factory key over must not store it as the user's choice.
        QVERIFY(!Settings::shared().isSetByUser(QStringLiteral("termUpdateHotKey")));

        TarvelPreferencesHost *host = TarvelPreferencesHost::sharedHost();
        host->tmxPanelHotKey() = HotKey(Qt::Key_P, kCtrlAlt);
        host->hotKeyChanged(LookupAgent::PanelHotKeyId);
        QCOMPARE(hotKeyOnDisk(QStringLiteral("tmxPanelHotKey")), HotKey(Qt::Key_P, kCtrlAlt));
        host->termUpdateHotKey().clearHotKeyEvent();
        host->hotKeyChanged(LookupAgent::TermHotKeyId);
        // The emptied key must be stored as an entry of its own; a missing entry would give
        // nullopt and fail here.
        QCOMPARE(hotKeyOnDisk(QStringLiteral("termUpdateHotKey")), HotKey());

        m_agent.reset(); // the next start reads what was kept
        m_agent = std::make_unique<LookupAgent>();
        // Had the emptied key not been stored, the factory's Ctrl+Alt+U would be valid again after
        // this start.
        QVERIFY(!m_agent->termUpdateHotKey().validHotKey());
        QCOMPARE(m_agent->tmxPanelHotKey(), HotKey(Qt::Key_P, kCtrlAlt));
    }

    // Without global hot keys (offscreen, as on a desktop without X11) a hot key in use says
    // why it does nothing; one switched off or empty has nothing to say.
    void hotKeyProblemSaysWhy()
    {
        ApplicationHotKeys *hotKeys = m_agent->hotKeys();
        // Assigned before its use is switched on, so that there is a key to register when the
        // setting changes.
        m_agent->termUpdateHotKey() = HotKey(Qt::Key_U, kCtrlAlt);
        Settings::shared().setValue(QStringLiteral("useTermUpdateHotKey"), true);
        QVERIFY(!hotKeys->isRegistered(LookupAgent::TermHotKeyId));
        QVERIFY(hotKeys->hotKeyProblem(LookupAgent::TermHotKeyId).contains(QStringLiteral("X11")));
        QVERIFY(hotKeys->hotKeyProblem(LookupAgent::PanelHotKeyId).isEmpty()); // empty
        Settings::shared().setValue(QStringLiteral("useTermUpdateHotKey"), false);
        QVERIFY(hotKeys->hotKeyProblem(LookupAgent::TermHotKeyId).isEmpty());
    }

    // While the capture window waits the agent holds no grab, and registers again after.
    void suspendedHotKeysRegisterAgainWhenResumed()
    {
        ApplicationHotKeys *hotKeys = m_agent->hotKeys();
        m_agent->termUpdateHotKey() = HotKey(Qt::Key_U, kCtrlAlt);
        hotKeys->setHotKeysSuspended(true);
        Settings::shared().setValue(QStringLiteral("useTermUpdateHotKey"), true);
        QVERIFY(hotKeys->hotKeyProblem(LookupAgent::TermHotKeyId).isEmpty()); // nothing tried yet
        // No hot key can be registered on this platform, so the problem text serves as proof of an
        // attempt: none while suspended, one after resuming.
        hotKeys->setHotKeysSuspended(false);
        QVERIFY(!hotKeys->hotKeyProblem(LookupAgent::TermHotKeyId).isEmpty()); // tried, and told
    }

    // Shown over A: a switch to B hides the panel, one to the agent itself changes nothing,
    // and the switch back to A shows it again. Off, switches do nothing.
    // The About box is a window of its own in the desktop's theme: the panel's dark style
    // sheet, white text for a dark background, must not reach it.
    void aboutBoxIsNotStyledLikeThePanel()
    {
        bool seen = false;
        const QObject *parent = nullptr;
        QString style;
        // Armed before the box opens, because showAboutWindow may return only when the box is
        // closed, and closing it is this function's task.
        QTimer::singleShot(300, [&] { // inside the box's own event loop
            QWidget *about = QApplication::activeModalWidget();
            QVERIFY(about);
            seen = true;
            parent = about->parent();
            // The class name is copied before the close, since the box and its style need not
            // exist afterwards. The parent pointer is later compared with null and not followed.
            style = QString::fromLatin1(about->style()->metaObject()->className());
            about->close();
        });
        m_agent->showAboutWindow();
        // The timer's function writes to local variables, so the test must not go on to its end
        // before it has run, even if showAboutWindow returns at once.
        QVERIFY(QTest::qWaitFor([&seen] { return seen; }));
        QCOMPARE(parent, nullptr);
        // Qt gives a widget reached by a style sheet a style of the class QStyleSheetStyle, so the
        // name shows whether the panel's sheet got through.
        QVERIFY2(style != u"QStyleSheetStyle", qPrintable(style));
    }

    // Plays a series of program switches by name. Showing the panel while Writer is in front ties
    // it to Writer: Browser hides it, Tarvel and Mail leave it hidden, and Writer brings it back.
    void panelFollowsTheProgramItWasShownFor()
    {
        Settings::shared().setValue(QStringLiteral("hidePanelOnApplicationSwitch"), true);
        // Tells the tracker which name is the agent's own; without it a switch to "Tarvel" would
        // look like one to any other program.
        m_agent->frontApplicationTracker()->setOwnApplicationIdentity(QStringLiteral("Tarvel"));
        TMXHudWindow *panel = m_agent->panel();
        m_agent->frontApplicationTracker()->frontApplicationSwitch(QStringLiteral("Writer"));
        m_agent->showPanel();
        QCOMPARE(m_agent->frontApplicationTracker()->frontApplicationSignatureForPanel(), QStringLiteral("Writer"));
        m_agent->frontApplicationTracker()->frontApplicationSwitch(QStringLiteral("Browser"));
        QVERIFY(!panel->isVisible());
        m_agent->frontApplicationTracker()->frontApplicationSwitch(QStringLiteral("Tarvel"));
        QVERIFY(!panel->isVisible());
        // A third program comes in between, so the panel must remember Writer itself and not just
        // the program that was in front last.
        m_agent->frontApplicationTracker()->frontApplicationSwitch(QStringLiteral("Mail"));
        m_agent->frontApplicationTracker()->frontApplicationSwitch(QStringLiteral("Writer"));
        QVERIFY(panel->isVisible());

        Settings::shared().setValue(QStringLiteral("hidePanelOnApplicationSwitch"), false);
        m_agent->frontApplicationTracker()->frontApplicationSwitch(QStringLiteral("Browser"));
        QVERIFY(panel->isVisible());
        resetSettings({QStringLiteral("hidePanelOnApplicationSwitch")});
    }

    // Before the panel was ever shown, the first switch finds it hidden: coming back shows nothing.
    void aSwitchBeforeTheFirstShowShowsNothing()
    {
        Settings::shared().setValue(QStringLiteral("hidePanelOnApplicationSwitch"), true);
        m_agent->frontApplicationTracker()->frontApplicationSwitch(QStringLiteral("Browser"));
        // The panel has not been shown over any program yet, so an empty name must not pass for
        // the return of one.
        m_agent->frontApplicationTracker()->frontApplicationSwitch(QString());
        QVERIFY(!m_agent->panel()->isVisible());
        resetSettings({QStringLiteral("hidePanelOnApplicationSwitch")});
    }

    // The keyboard path of a look-up: from the field down into the results, Return takes the
    // translation, the copy keys work from the results, Up on the first row goes back.
    void keyboardFromTheFieldToTheResults_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Down") << int(Qt::Key_Down);
        QTest::newRow("Page Down") << int(Qt::Key_PageDown);
    }

    void keyboardFromTheFieldToTheResults()
    {
        QFETCH(int, key);
        // With this setting off no row is selected after the load, so a selected row 0 further
        // down can only come from the key.
        Settings::shared().setValue(QStringLiteral("selectFirstSearchHit"), false);
        QVERIFY(loadGroupOf({writePairs(m_dir.filePath(QStringLiteral("pairs.tmx")),
                                        {{QStringLiteral("Open file"), QStringLiteral("Datei öffnen")},
                                         {QStringLiteral("Save file"), QStringLiteral("Datei speichern")}})}));
        TMXHudWindow *panel = m_agent->panel();
        QTableView *table = panel->resultsView();
        panel->bringToFront(TMXHudWindow::Focus::SearchField);
        // Key focus goes to the active window only, so the panel has to be active before the keys
        // are sent.
        QVERIFY(QTest::qWaitForWindowActive(panel));
        QTRY_VERIFY(panel->searchField()->hasFocus());
        QVERIFY(table->selectionModel()->selectedRows().isEmpty());

        QTest::keyClick(panel->searchField(), Qt::Key(key));
        QVERIFY(table->hasFocus());
        // The first press must stop on the first row and not step past it to the second.
        QCOMPARE(m_agent->lookupController()->resultList()->selectionIndexes(), QList<qsizetype>{0});
        QTest::keyClick(table, Qt::Key_Return);
        QCOMPARE(QGuiApplication::clipboard()->text().trimmed(), QStringLiteral("Datei öffnen"));
        QTest::keyClick(table, Qt::Key_Down);
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QGuiApplication::clipboard()->text().trimmed(), QStringLiteral("Datei speichern"));
        // Ctrl+C alone takes the source together with the translation, while Ctrl+Shift+C above
        // took just the translation.
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        const QString both = QGuiApplication::clipboard()->text();
        QVERIFY2(both.contains(QStringLiteral("Save file")) && both.contains(QStringLiteral("Datei speichern")),
                 qPrintable(both));

        QTest::keyClick(table, Qt::Key_Up);
        QVERIFY(table->hasFocus()); // row 1 to row 0
        // Only an Up pressed on row 0 leaves the table for the search field.
        QTest::keyClick(table, Qt::Key_Up);
        QVERIFY(panel->searchField()->hasFocus());
        QTest::keyClick(panel->searchField(), Qt::Key(key)); // the selection is kept
        QCOMPARE(m_agent->lookupController()->resultList()->selectionIndexes(), QList<qsizetype>{0});
    }

    // Escape puts the panel away from the field and from the results alike; the program it was
    // shown over coming to the front afterwards does not bring it back.
    void escapePutsThePanelAway_data()
    {
        QTest::addColumn<bool>("inResults");
        QTest::newRow("in the search field") << false;
        QTest::newRow("in the results") << true;
    }

    void escapePutsThePanelAway()
    {
        QFETCH(bool, inResults);
        Settings::shared().setValue(QStringLiteral("hidePanelOnApplicationSwitch"), true);
        m_agent->frontApplicationTracker()->setOwnApplicationIdentity(QStringLiteral("Tarvel"));
        TMXHudWindow *panel = m_agent->panel();
        m_agent->frontApplicationTracker()->frontApplicationSwitch(QStringLiteral("Writer"));
        m_agent->showPanel();
        // Hiding and showing the panel once by switches proves nothing by itself, but it brings
        // the panel into the state where Writer's return shows it. Escape has to end that state.
        m_agent->frontApplicationTracker()->frontApplicationSwitch(QStringLiteral("Browser")); // hidden by the switch
        m_agent->frontApplicationTracker()->frontApplicationSwitch(QStringLiteral("Writer")); // and back
        panel->bringToFront(TMXHudWindow::Focus::Panel);
        QVERIFY(QTest::qWaitForWindowActive(panel));
        // The cast gives both branches the common type QWidget pointer; a table view and a line
        // edit have no common type that the conditional operator would find.
        QWidget *focus = inResults ? static_cast<QWidget *>(panel->resultsView()) : panel->searchField();
        focus->setFocus();
        // The agent counts as the front program while the user types in its panel. Writer coming
        // forward after Escape is then a real switch, as it would be on a desktop.
        m_agent->frontApplicationTracker()->frontApplicationSwitch(QStringLiteral("Tarvel"));
        QTest::keyClick(focus, Qt::Key_Escape);
        QVERIFY(!panel->isVisible());
        m_agent->frontApplicationTracker()->frontApplicationSwitch(QStringLiteral("Writer"));
        QVERIFY(!panel->isVisible());
        resetSettings({QStringLiteral("hidePanelOnApplicationSwitch")});
    }

    // The count under the results follows every look-up.
    void resultCountFollowsTheLookups()
    {
        QVERIFY(loadGroupOf({tmx(QStringLiteral("memory.tmx"), {1200})}));
        const QLabel *count = m_agent->panel()->resultCountLabel();
        // The flag is false here, after a load without a term, and true for the terms below, also
        // when nothing is found.
        QCOMPARE(count->text(), TMXHudWindow::resultCountText(1200, false));
        LookupController *controller = m_agent->lookupController();
        // The units run from 0 to 1199. In "unit 7 en" the language after the number leaves out 70
        // to 79 and 700 to 799, so one unit matches. "unit 119" matches 119 and 1190 to 1199,
        // eleven in all.
        for (const auto &[term, expected] : {std::pair{QStringLiteral("unit 7 en"), TMXHudWindow::resultCountText(1, true)},
                                             std::pair{QStringLiteral("unit 119"), TMXHudWindow::resultCountText(11, true)},
                                             std::pair{QStringLiteral("no such"), TMXHudWindow::resultCountText(0, true)}}) {
            controller->setTermToLookup(term);
            controller->doLookup();
            QCOMPARE(count->text(), expected);
        }
    }

    // A click on a header orders by that column, shortest first; the next click gives back the
    // file order. A new term keeps the column's order; choosing a mode gives the mode's.
    void headerClicksOrderTheResults()
    {
        Settings::shared().setValue(QStringLiteral("selectFirstSearchHit"), false);
        QVERIFY(loadGroupOf({writePairs(m_dir.filePath(QStringLiteral("pairs.tmx")),
                                        {{QStringLiteral("Open the file"), QStringLiteral("b")},
                                         {QStringLiteral("file"), QStringLiteral("ccc")},
                                         {QStringLiteral("Files"), QStringLiteral("")},
                                         {QStringLiteral("File"), QStringLiteral("aa")},
                                         {QStringLiteral("a file"), QStringLiteral("dddd")}})}));
        TMXHudWindow *panel = m_agent->panel();
        QTableView *table = panel->resultsView();
        panel->resize(600, 600);
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        LookupController *controller = m_agent->lookupController();
        controller->setTermToLookup(QStringLiteral("file"));
        controller->doLookup();
        const QStringList fileOrder{QStringLiteral("Open the file"), QStringLiteral("file"), QStringLiteral("Files"),
                                    QStringLiteral("File"), QStringLiteral("a file")};
        QCOMPARE(sourcesShown(table), fileOrder);

        clickHeader(table, 0);
        QCOMPARE(panel->orderedColumn(), 0);
        QVERIFY(table->horizontalHeader()->isSortIndicatorShown());
        // "File" now stands before "file", though it comes later in the file: texts of equal
        // length are not simply left in file order.
        QCOMPARE(sourcesShown(table), (QStringList{QStringLiteral("File"), QStringLiteral("file"), QStringLiteral("Files"),
                                                   QStringLiteral("a file"), QStringLiteral("Open the file")}));
        clickHeader(table, 1); // another column: its order, with the empty target last
        // The targets now read b, aa, ccc, dddd and last the empty one, which would come first if
        // only length counted.
        QCOMPARE(sourcesShown(table), (QStringList{QStringLiteral("Open the file"), QStringLiteral("File"), QStringLiteral("file"),
                                                   QStringLiteral("a file"), QStringLiteral("Files")}));
        // The second click in a row on the same column ends its order; the click on column 1
        // before it, coming after column 0, started a new one.
        clickHeader(table, 1);
        QCOMPARE(panel->orderedColumn(), -1);
        QVERIFY(!table->horizontalHeader()->isSortIndicatorShown());
        QCOMPARE(sourcesShown(table), fileOrder);

        clickHeader(table, 0);
        // Differs from the last term in case alone, so the same five rows match and only the order
        // is put to the test.
        controller->setTermToLookup(QStringLiteral("File"));
        controller->doLookup();
        QCOMPARE(panel->orderedColumn(), 0);
        QCOMPARE(sourcesShown(table).first(), QStringLiteral("File"));
        for (QAction *entry : panel->searchModeMenu()->actions()) {
            // A separator carries no data, and an invalid value also reads as 0, so separators
            // have to be left out by name.
            if (entry->data().toInt() == 0 && !entry->isSeparator())
                entry->trigger();
        }
        QCOMPARE(panel->orderedColumn(), -1);
        QCOMPARE(sourcesShown(table), fileOrder);
    }

    // The relevance modes order the list themselves: a column's order gives way to theirs.
    void aRelevanceLookupEndsAColumnsOrder()
    {
        QVERIFY(loadGroupOf({tmx(QStringLiteral("memory.tmx"), {3})}));
        TMXHudWindow *panel = m_agent->panel();
        // Sets the column's order by a direct call, so the panel need not be shown for a click.
        panel->toggleColumnOrdering(0);
        QCOMPARE(panel->orderedColumn(), 0);
        LookupController *controller = m_agent->lookupController();
        controller->setTermToLookup(QStringLiteral("unit 2"));
        controller->setSearchMode(SearchMode::SourceSharesWordIgnoringCase);
        controller->doLookup();
        QCOMPARE(panel->orderedColumn(), -1);
        QVERIFY(!panel->resultsView()->horizontalHeader()->isSortIndicatorShown());
        // cleanup resets no key for the search mode, so the test puts it back itself.
        controller->setSearchMode(SearchMode::SourceContainsIgnoringCase);
    }

    // Where the panel was put away is where it opens in the next run.
    void thePanelOpensWhereItWasLeft()
    {
        TMXHudWindow *panel = m_agent->panel();
        m_agent->showPanel();
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        const QRect left(40, 50, 460, 540);
        panel->setGeometry(left);
        // A window system may apply a new geometry a little later, so the test waits until the
        // panel is really there before it ends the run.
        QTRY_COMPARE(panel->geometry(), left);
        m_agent->applicationWillTerminate();
        m_agent.reset();

        // A second agent stands for the next run; all it can know of the first one's panel is what
        // was stored. cleanup resets the stored geometry, so other tests do not open there.
        m_agent = std::make_unique<LookupAgent>();
        m_agent->showPanel();
        QVERIFY(QTest::qWaitForWindowExposed(m_agent->panel()));
        QCOMPARE(m_agent->panel()->geometry(), left);
    }

    void fuzzyLanguageCodesReachEveryHeader()
    {
        QVERIFY(loadGroupOf({tmx(QStringLiteral("a.tmx")), tmx(QStringLiteral("b.tmx"))}));
        RecordStore *store = m_agent->store();
        // Goes through both values, so at least one round changes the setting, whatever it was
        // before. The files are already loaded, so the change has to reach headers that are in the
        // store.
        for (const bool fuzzy : {true, false}) {
            Settings::shared().setValue(QStringLiteral("fuzzyLanguageCodes"), fuzzy);
            const auto headers = store->fetch(store->model().header());
            // Each file brings its own header, so two files give two, and both must follow the
            // setting.
            QCOMPARE(headers.size(), 2);
            for (TMXModelObject *header : headers)
                QCOMPARE(static_cast<TMXModelObject_Header *>(header)->fuzzyLanguageCodes(), fuzzy);
        }
    }
};

TARVEL_TEST_CLASS(tst_LookupAgent)

#include "tst_LookupAgent.moc"
