/*
 * Tests the search panel as a user and its controller meet it: geometry when collapsed, minimized
 * or restored, pane sizes, file drops, the search field and mode menu, the language lists and the
 * menu commands. Tests that need a panel build their own, act on it through events, actions or
 * setters, and read back its geometry, signals or settings. Where a LookupController takes part,
 * setController links the two, and changes then travel both ways. The temporary files and the
 * settings are shared between tests; cleanup puts back the settings so that one test does not
 * colour the next.
 */
#include <TestRunner.h>

#include <agent/AgentSettings.h>
#include <agent/SpinningProgressIndicator.h>
#include <agent/TMXHudContentView.h>
#include <agent/TMXHudWindow.h>
#include <agent/TMXHudWindowSplitView.h>

#include <lookup/LookupController.h>

#include <store/RecordStore.h>

#include <foundation/Settings.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {
const QString MiniaturizeCollapsesKey = QStringLiteral("miniaturizeCollapses");
const QString CurrentFileGroupTagKey = QStringLiteral("currentTMXFileGroupTag");
const QString SearchWhileTypingKey = QStringLiteral("searchWhileTyping");
const QString CollapseTip = QStringLiteral("Click to collapse panel, Alt-click to minimize it");
const QString MinimizeTip = QStringLiteral("Click to minimize panel, Alt-click to collapse it");
constexpr int Divider = TMXHudWindowSplitView::DividerThickness;

// The geometry is set before show so that the panel comes up at the wanted size. The wait is
// needed because the window system exposes a window some time after show returns, and clicks,
// focus and pane sizes depend on it.
void showAt(TMXHudWindow &panel, const QRect &geometry)
{
    panel.setGeometry(geometry);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
}

QList<QAction *> modeEntries(const TMXHudWindow &panel)
{
    QList<QAction *> entries;
    for (QAction *action : panel.searchModeMenu()->actions()) {
        if (!action->isSeparator())
            entries.append(action);
    }
    return entries;
}

QList<int> checkedModes(const TMXHudWindow &panel)
{
    QList<int> modes;
    for (QAction *entry : modeEntries(panel)) {
        if (entry->isChecked())
            modes.append(entry->data().toInt());
    }
    return modes;
}

QAction *panelMenuAction(const TMXHudWindow &panel, const QString &text)
{
    for (QAction *action : panel.panelMenu()->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

std::unique_ptr<QMimeData> fileList(const QStringList &paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

// What a file manager offers.
constexpr Qt::DropActions OfferedActions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

// Sends the event straight to the target, with no real drag. True means accepted with an action
// other than move: a source may delete its files after a move, and Qt usually proposes one when
// Shift is held, so the panel has to choose another action itself.
bool dragEnter(QWidget *target, const QMimeData *data, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               Qt::DropActions offered = OfferedActions)
{
    QDragEnterEvent event(QPoint(60, 60), offered, data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(target, &event);
    return event.isAccepted() && event.dropAction() != Qt::MoveAction;
}

bool drop(QWidget *target, const QMimeData *data, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QDropEvent event(QPointF(60, 60), OfferedActions, data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(target, &event);
    return event.isAccepted();
}
} // namespace

class tst_TMXHudWindow : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_files;

    QString filePath(const QString &name) const { return m_files.filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        // Empty files are enough, since the tests look at names and paths, not contents. The set
        // covers a lower-case and an upper-case extension, another extension, and a file whose
        // whole name is tmx; the folder made below has the extension but is no file.
        for (const QString &name : {QStringLiteral("a.tmx"), QStringLiteral("B.TMX"), QStringLiteral("c.txt"),
                                    QStringLiteral("tmx")}) {
            QFile file(filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir(m_files.path()).mkdir(QStringLiteral("folder.tmx")));
    }

    void cleanup()
    {
        // Hiding a panel stores its frame, so kPanelGeometry is among the keys:
        // restoresTheSavedFrameOnScreen begins by expecting that none is stored.
        for (const QString &key : {MiniaturizeCollapsesKey, CurrentFileGroupTagKey, SearchWhileTypingKey,
                                   QString(AgentSettings::kPanelGeometry)})
            Settings::shared().resetToFactoryValue(key);
    }

    void collapseKeepsTheTopEdgeAndExpandRestoresTheGeometry()
    {
        TMXHudWindow panel;
        const QRect expanded(100, 120, 540, 620);
        showAt(panel, expanded);

        panel.collapse();
        QVERIFY(panel.isCollapsed());
        QVERIFY(panel.contentView()->isHidden());
        QCOMPARE(panel.geometry(), QRect(100, 120, 540, TMXHudWindow::TitleBarHeight));
        // A second collapse must change nothing. If it took the title bar height for the expanded
        // height, the uncollapse below could not bring back 620.
        panel.collapse();
        QCOMPARE(panel.geometry(), QRect(100, 120, 540, TMXHudWindow::TitleBarHeight));

        panel.uncollapse();
        QVERIFY(!panel.isCollapsed());
        QVERIFY(panel.contentView()->isVisible());
        QCOMPARE(panel.geometry(), expanded);
        panel.uncollapse();
        QCOMPARE(panel.geometry(), expanded);

        // Moved while collapsed: it opens below its new top edge.
        panel.collapse();
        panel.move(300, 40);
        panel.uncollapse();
        QCOMPARE(panel.geometry(), QRect(300, 40, 540, 620));
    }

    void closeButton_data()
    {
        // Alt turns round whatever the setting says: a click collapses when the setting is 1 and
        // Alt-click then minimizes; with 0 the two change places. The tool tip depends on the
        // setting alone, so both rows of a setting expect the same text.
        QTest::addColumn<int>("setting");
        QTest::addColumn<bool>("alt");
        QTest::addColumn<bool>("collapses");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("collapsing, click") << 1 << false << true << CollapseTip;
        QTest::newRow("collapsing, Alt-click") << 1 << true << false << CollapseTip;
        QTest::newRow("minimizing, click") << 0 << false << false << MinimizeTip;
        QTest::newRow("minimizing, Alt-click") << 0 << true << true << MinimizeTip;
        // The tool tip says a click collapses, and so it does.
        QTest::newRow("another value, click") << -1 << false << true << CollapseTip;
    }

    void closeButton()
    {
        QFETCH(int, setting);
        QFETCH(bool, alt);
        QFETCH(bool, collapses);
        QFETCH(QString, toolTip);
        TMXHudWindow panel;
        Settings::shared().setValue(MiniaturizeCollapsesKey, setting);
        QCOMPARE(panel.closeButton()->toolTip(), toolTip);
        const QRect expanded(50, 60, 540, 620);
        showAt(panel, expanded);

        const Qt::KeyboardModifiers modifiers = alt ? Qt::AltModifier : Qt::NoModifier;
        QTest::mouseClick(panel.closeButton(), Qt::LeftButton, modifiers);
        QCOMPARE(panel.isCollapsed(), collapses);
        QCOMPARE(panel.windowState().testFlag(Qt::WindowMinimized), !collapses);
        if (!collapses)
            return;
        QTest::mouseClick(panel.closeButton(), Qt::LeftButton, modifiers);
        QVERIFY(!panel.isCollapsed());
        QCOMPARE(panel.geometry(), expanded);
    }

    void closeButtonToolTipFollowsTheSetting()
    {
        TMXHudWindow panel;
        Settings::shared().setValue(MiniaturizeCollapsesKey, 1);
        QCOMPARE(panel.closeButton()->toolTip(), CollapseTip);
        Settings::shared().setValue(MiniaturizeCollapsesKey, 0);
        QCOMPARE(panel.closeButton()->toolTip(), MinimizeTip);
    }

    void bringToFrontRestoresAMinimizedPanel()
    {
        TMXHudWindow panel;
        showAt(panel, QRect(50, 60, 540, 620));
        panel.showMinimized();
        panel.bringToFront(TMXHudWindow::Focus::Keep);
        // The window state is the check that counts here: Qt reports a minimized window as
        // visible, so isVisible alone would pass without any restoring.
        QVERIFY(!panel.windowState().testFlag(Qt::WindowMinimized));
        QVERIFY(panel.isVisible());
    }

    void paneLimits_data()
    {
        QTest::addColumn<int>("panelHeight");
        QTest::addColumn<int>("proposedPosition");
        QTest::addColumn<QList<int>>("sizes");
        // The split view is 66 shorter than the panel (title bar, search row, margins), and
        // pane 2 has one height, so panes 0 and 1 share the panel's height less 240.
        QTest::newRow("short panel, divider up: pane 0 at its minimum") << 500 << 0 << QList<int>{100, 160, 170};
        // At 500 the panes 0 and 1 share 500 - 240 = 260. A proposed 10000 is cut to 160, because
        // pane 1 keeps at least 100; a proposed 0 gives pane 0 its own minimum of 100 and leaves
        // 160.
        QTest::newRow("short panel, divider down: pane 1 at its minimum") << 500 << 10000 << QList<int>{160, 100, 170};
        QTest::newRow("short panel, divider between") << 500 << 130 << QList<int>{130, 130, 170};
        // At 900 they share 660. Pane 1 takes no more than 200, so a proposed 0 ends at 660 - 200
        // = 460, far above pane 0's minimum. Pushed down, pane 0 stops at 560, where pane 1 is at
        // its minimum of 100.
        QTest::newRow("tall panel, divider up: pane 1 at its maximum") << 900 << 0 << QList<int>{460, 200, 170};
        QTest::newRow("tall panel, divider down") << 900 << 10000 << QList<int>{560, 100, 170};
    }

    void paneLimits()
    {
        QFETCH(int, panelHeight);
        QFETCH(int, proposedPosition);
        QFETCH(QList<int>, sizes);
        TMXHudWindow panel;
        showAt(panel, QRect(0, 0, 540, panelHeight));
        TMXHudWindowSplitView *split = panel.splitView();
        QCOMPARE(split->height(), sizes[0] + sizes[1] + sizes[2] + 2 * Divider);

        split->setPositionOfDivider(proposedPosition, 0);
        QCOMPARE(split->sizes(), sizes);
        QCOMPARE(split->positionOfDividerAtIndex(0), sizes[0]);
        // A divider's position is its distance from the top of the split view, so the second one
        // counts both panes and the first divider above it. With panes of 130 and 130 that is 260
        // plus one Divider.
        QCOMPARE(split->positionOfDividerAtIndex(1), sizes[0] + Divider + sizes[1]);
        // Pane 2 has one height: its divider cannot move.
        split->setPositionOfDivider(0, 1);
        QCOMPARE(split->sizes(), sizes);
        for (int pane = 0; pane < 3; ++pane)
            QCOMPARE(split->widget(pane)->height(), sizes[pane]);
    }

    void aTallerPanelGivesTheHeightToTheResults()
    {
        TMXHudWindow panel;
        showAt(panel, QRect(0, 0, 540, 620));
        const QList<int> before = panel.splitView()->sizes();
        panel.resize(540, 820);
        QTRY_COMPARE(panel.splitView()->sizes(), (QList<int>{before[0] + 200, before[1], before[2]}));
    }

    void lowerSectionCollapseAndRestore()
    {
        TMXHudWindow panel;
        const QRect expanded(80, 90, 540, 700);
        showAt(panel, expanded);
        TMXHudWindowSplitView *split = panel.splitView();
        const QList<int> sizes = split->sizes();
        // Hiding pane 2 takes away its divider too, so the panel shrinks by both. The shrinking is
        // what lets panes 0 and 1 keep their heights; if the panel stayed 700 high, they would
        // have to share the freed space.
        const int sectionHeight = sizes[2] + Divider;

        panel.toggleVariantViewCollapse();
        QVERIFY(panel.isVariantViewCollapsed());
        QVERIFY(split->widget(2)->isHidden());
        QCOMPARE(panel.geometry(), expanded.adjusted(0, 0, 0, -sectionHeight));
        QTRY_COMPARE(split->sizes().mid(0, 2), sizes.mid(0, 2));

        panel.toggleVariantViewCollapse();
        QVERIFY(!panel.isVariantViewCollapsed());
        QVERIFY(split->widget(2)->isVisible());
        QCOMPARE(panel.geometry(), expanded);
        QTRY_COMPARE(split->sizes(), sizes);
        QCOMPARE(split->widget(2)->height(), sizes[2]);
    }

    void lowerSectionChangesWhileThePanelIsCollapsed()
    {
        TMXHudWindow panel;
        const QRect expanded(80, 90, 540, 700);
        showAt(panel, expanded);
        const QList<int> sizes = panel.splitView()->sizes();
        const int sectionHeight = sizes[2] + Divider;

        panel.collapse();
        // With the panel collapsed, a change to the lower section must not show in its height,
        // which stays the title bar's. It has to be carried into the remembered height instead, so
        // that uncollapse opens the panel shorter by sectionHeight.
        panel.collapseVariantView();
        QCOMPARE(panel.height(), TMXHudWindow::TitleBarHeight);
        panel.uncollapse();
        QCOMPARE(panel.geometry(), expanded.adjusted(0, 0, 0, -sectionHeight));

        panel.collapse();
        panel.uncollapseVariantView();
        panel.uncollapse();
        QCOMPARE(panel.geometry(), expanded);
        QTRY_COMPARE(panel.splitView()->sizes(), sizes);
    }

    void droppableFilePaths_data()
    {
        // The rule the rows set out: the path must exist and have the extension tmx in either
        // case, and a folder with that extension counts too. Paths that fail are left out of the
        // list, and the rest keep the order of the drag: B.TMX, c.txt, a.tmx gives B.TMX, a.tmx.
        QTest::addColumn<QStringList>("dragged");
        QTest::addColumn<QStringList>("droppable");
        const QStringList none;
        QTest::newRow("one tmx") << QStringList{"a.tmx"} << QStringList{"a.tmx"};
        QTest::newRow("upper-case extension") << QStringList{"B.TMX"} << QStringList{"B.TMX"};
        QTest::newRow("mixed, in order") << QStringList{"B.TMX", "c.txt", "a.tmx"} << QStringList{"B.TMX", "a.tmx"};
        QTest::newRow("a folder named .tmx") << QStringList{"folder.tmx"} << QStringList{"folder.tmx"};
        QTest::newRow("text file only") << QStringList{"c.txt"} << none;
        QTest::newRow("missing file") << QStringList{"missing.tmx"} << none;
        QTest::newRow("named tmx, no extension") << QStringList{"tmx"} << none;
    }

    void droppableFilePaths()
    {
        QFETCH(QStringList, dragged);
        QFETCH(QStringList, droppable);
        QStringList draggedPaths;
        for (const QString &name : dragged)
            draggedPaths.append(filePath(name));
        QStringList droppablePaths;
        for (const QString &name : droppable)
            droppablePaths.append(filePath(name));
        const std::unique_ptr<QMimeData> data = fileList(draggedPaths);
        QCOMPARE(TMXHudWindow::droppableFilePaths(data.get()), droppablePaths);
        QCOMPARE(TMXHudWindow::pasteboardContainsADroppableFileURL(data.get()), !droppable.isEmpty());

        TMXHudWindow panel;
        QSignalSpy dropped(&panel, &TMXHudWindow::tmxFilesDropped);
        QCOMPARE(dragEnter(&panel, data.get()), !droppable.isEmpty());
        QCOMPARE(panel.shouldDrawDragHilite(), !droppable.isEmpty());
        if (droppable.isEmpty())
            return; // a refused drag never drops
        QVERIFY(drop(&panel, data.get()));
        // The highlight comes on with the enter and must go with the drop, since no leave event
        // follows a drop.
        QVERIFY(!panel.shouldDrawDragHilite());
        QCOMPARE(dropped.count(), 1);
        QCOMPARE(dropped.at(0).at(0).toStringList(), droppablePaths);
    }

    void shiftDropReplaces_data()
    {
        QTest::addColumn<bool>("shift");
        QTest::newRow("plain drop adds") << false;
        QTest::newRow("Shift-drop replaces") << true;
    }

    void shiftDropReplaces()
    {
        QFETCH(bool, shift);
        const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
        TMXHudWindow panel;
        QSignalSpy dropped(&panel, &TMXHudWindow::tmxFilesDropped);
        // Tag 0 is stored first so that the 666 checked at the end can only come from the drop.
        // 666 is the tag of the [Other] entry in the file group popup, and adding and replacing
        // both select it.
        Settings::shared().setValue(CurrentFileGroupTagKey, 0);
        const std::unique_ptr<QMimeData> data = fileList({filePath(QStringLiteral("a.tmx"))});
        QVERIFY(dragEnter(&panel, data.get(), modifiers));
        QVERIFY(drop(&panel, data.get(), modifiers));
        QCOMPARE(dropped.count(), 1);
        QCOMPARE(dropped.at(0).at(1).toBool(), shift);
        QCOMPARE(Settings::shared().integerValue(CurrentFileGroupTagKey), 666);
    }

    void dragsThatAreNotTaken()
    {
        TMXHudWindow panel;
        const std::unique_ptr<QMimeData> data = fileList({filePath(QStringLiteral("a.tmx"))});
        // Taking the files as moved would let the source delete them.
        QVERIFY(!dragEnter(&panel, data.get(), Qt::NoModifier, Qt::MoveAction));

        QVERIFY(dragEnter(&panel, data.get()));
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(&panel, &leave);
        QVERIFY(!panel.shouldDrawDragHilite());
    }

    void aDragOverAControlReachesThePanel()
    {
        TMXHudWindow panel;
        const std::unique_ptr<QMimeData> data = fileList({filePath(QStringLiteral("a.tmx"))});
        // The event goes to the search field, not the panel. If the field kept drags for itself,
        // files held over it would neither light up the panel nor be taken by it.
        QVERIFY(dragEnter(panel.searchField(), data.get()));
        QVERIFY(panel.shouldDrawDragHilite());
    }

    void noDropsWhileAGroupIsRead()
    {
        // The order of these three matters: locals are destroyed in reverse, so the panel goes
        // before the controller it is linked to, and the controller before its store.
        RecordStore store;
        LookupController controller(&store);
        TMXHudWindow panel;
        panel.setController(&controller);
        QSignalSpy dropped(&panel, &TMXHudWindow::tmxFilesDropped);
        const std::unique_ptr<QMimeData> data = fileList({filePath(QStringLiteral("a.tmx"))});

        controller.setIsLoadingTMX(true);
        QVERIFY(panel.progressIndicator()->isAnimating());
        QVERIFY(!dragEnter(&panel, data.get()));
        QVERIFY(!panel.shouldDrawDragHilite());

        // A load that starts while the files are dragged over the panel refuses their drop.
        controller.setIsLoadingTMX(false);
        QVERIFY(dragEnter(&panel, data.get()));
        controller.setIsLoadingTMX(true);
        QVERIFY(!drop(&panel, data.get()));
        // Still none: the drop was refused even though its enter had been accepted, so the loading
        // flag has to be looked at again at drop time.
        QCOMPARE(dropped.count(), 0);

        controller.setIsLoadingTMX(false);
        QVERIFY(!panel.progressIndicator()->isAnimating());
        QVERIFY(dragEnter(&panel, data.get()));
        QVERIFY(drop(&panel, data.get()));
        QCOMPARE(dropped.count(), 1);
    }

    void modeMenuReachesTheController()
    {
        RecordStore store;
        LookupController controller(&store);
        TMXHudWindow panel;
        panel.setController(&controller);
        QCOMPARE(controller.view(), &panel);
        QCOMPARE(panel.searchField()->placeholderText(), QStringLiteral("Search"));

        const QList<QAction *> entries = modeEntries(panel);
        QCOMPARE(entries.size(), SearchModeCount);
        QSet<QString> titles;
        // Entry n has to carry mode n in its data, because the test picks entries by mode number,
        // as entries[9] below does. The set of titles then proves that no two modes look the same
        // in the menu.
        for (int mode = 0; mode < entries.size(); ++mode) {
            QVERIFY(entries[mode]->isCheckable());
            QCOMPARE(entries[mode]->data().toInt(), mode);
            QCOMPARE(entries[mode]->text(), TMXHudWindow::searchModeTitle(SearchMode(mode)));
            titles.insert(entries[mode]->text());
        }
        QCOMPARE(titles.size(), SearchModeCount);
        QCOMPARE(checkedModes(panel), QList<int>{0});

        // From menu to controller: the trigger changes the mode, moves the check mark, and puts
        // the mode's title in the search field as its placeholder.
        entries[9]->trigger();
        QCOMPARE(controller.searchMode(), SearchMode::SourceSharesWordIgnoringCase);
        QCOMPARE(checkedModes(panel), QList<int>{9});
        QCOMPARE(panel.searchField()->placeholderText(), TMXHudWindow::searchModeTitle(SearchMode::SourceSharesWordIgnoringCase));

        controller.searchModeChanged(SearchMode::TargetContainsIgnoringCase, TMXHudWindow::searchModeTitle(SearchMode::TargetContainsIgnoringCase));
        QCOMPARE(checkedModes(panel), QList<int>{3});
        // -1 matches no entry, so the old check mark must go and none take its place.
        panel.setCheckedSearchMode(SearchMode(-1));
        QCOMPARE(checkedModes(panel), QList<int>{});

        // Taking the controller away also clears its view. Entry 5 can still be triggered, but the
        // controller keeps mode 3 from the earlier call, which shows that the link is cut.
        panel.setController(nullptr);
        QCOMPARE(controller.view(), nullptr);
        entries[5]->trigger();
        QCOMPARE(controller.searchMode(), SearchMode::TargetContainsIgnoringCase);
    }

    void searchFieldTalksToTheController()
    {
        // With search while typing off, keys only change the term, so the pending lookup seen
        // after Return can come from Return alone.
        Settings::shared().setValue(SearchWhileTypingKey, false);
        RecordStore store;
        LookupController controller(&store);
        TMXHudWindow panel;
        panel.setController(&controller);

        QTest::keyClicks(panel.searchField(), QStringLiteral(" Haus "));
        // The controller gets the term without the outer spaces, while the field keeps them;
        // writing the trimmed text back would swallow a space typed between two words.
        QCOMPARE(controller.termToLookup(), QStringLiteral("Haus"));
        QCOMPARE(panel.searchField()->text(), QStringLiteral(" Haus ")); // as typed
        QVERIFY(!controller.isLookupPending());
        QTest::keyClick(panel.searchField(), Qt::Key_Return);
        QVERIFY(controller.isLookupPending());

        controller.setTermToLookup(QStringLiteral("Baum"));
        QCOMPARE(panel.searchField()->text(), QStringLiteral("Baum"));
        controller.setTermToLookup(QString());
        QCOMPARE(panel.searchField()->text(), QString());
    }

    void languageLists()
    {
        TMXHudWindow panel;
        QSignalSpy sourceChosen(&panel, &TMXHudWindow::sourceLanguageChosen);
        QSignalSpy targetChosen(&panel, &TMXHudWindow::targetLanguageChosen);
        panel.setLanguageEntries({{QStringLiteral("de-DE"), QStringLiteral("German (Germany) (DE-DE)")},
                                  {QStringLiteral("en-US"), QStringLiteral("English (United States) (EN-US)")}});
        QCOMPARE(panel.sourceLanguagePopUp()->itemText(1), QStringLiteral("English (United States) (EN-US)"));
        QCOMPARE(panel.selectedSourceLanguageIndex(), -1);
        QCOMPARE(panel.selectedSourceLanguageCode(), QString());

        panel.setSelectedSourceLanguageIndex(1);
        panel.setSelectedTargetLanguageIndex(0);
        QCOMPARE(panel.selectedSourceLanguageCode(), QStringLiteral("en-US"));
        QCOMPARE(panel.selectedTargetLanguageCode(), QStringLiteral("de-DE"));

        // A new list keeps a chosen code that it still holds.
        panel.setLanguageEntries({{QStringLiteral("en-US"), QStringLiteral("English (United States) (EN-US)")},
                                  {QStringLiteral("fr-FR"), QStringLiteral("French (France) (FR-FR)")}});
        // en-US moved from index 1 to 0 and is still the chosen source; de-DE is gone, so the
        // target falls back to -1. Neither this nor the setters above count as a choice by the
        // user, so no signal has been sent.
        QCOMPARE(panel.selectedSourceLanguageIndex(), 0);
        QCOMPARE(panel.selectedTargetLanguageIndex(), -1);
        QCOMPARE(sourceChosen.count(), 0);
        QCOMPARE(targetChosen.count(), 0);

        // A key press is a user's choice: it moves the source list from index 0 to 1, and the
        // signal carries the code found there. The target list stays silent.
        QTest::keyClick(panel.sourceLanguagePopUp(), Qt::Key_Down);
        QCOMPARE(sourceChosen.count(), 1);
        QCOMPARE(sourceChosen.at(0).at(0).toString(), QStringLiteral("fr-FR"));
        QCOMPARE(targetChosen.count(), 0);
    }

    void resultCountText_data()
    {
        QTest::addColumn<qsizetype>("count");
        QTest::addColumn<bool>("hasTerm");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing found") << qsizetype(0) << true << "no matches";
        QTest::newRow("nothing loaded") << qsizetype(0) << false << "no units";
        QTest::newRow("one") << qsizetype(1) << true << "1 unit";
        QTest::newRow("thousands grouped") << qsizetype(5160) << true << "5,160 units";
        QTest::newRow("a million, no term") << qsizetype(1000000) << false << "1,000,000 units";
    }

    void resultCountText()
    {
        QFETCH(qsizetype, count);
        QFETCH(bool, hasTerm);
        QFETCH(QString, text);
        const QLocale before;
        // The digits are grouped by the default locale, so it is fixed to US English here; 5160
        // then gives 5,160 on a machine with other settings too. The old default is put back for
        // the tests that follow.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(TMXHudWindow::resultCountText(count, hasTerm), text);
        QLocale::setDefault(before);
    }

    void placedOnScreens_data()
    {
        QTest::addColumn<QRect>("saved");
        QTest::addColumn<QRect>("placed");
        // The primary screen first, a second one to its right; both lose a panel bar at the top.
        QTest::newRow("inside the primary screen") << QRect(100, 100, 500, 600) << QRect(100, 100, 500, 600);
        QTest::newRow("on the second screen") << QRect(2000, 200, 500, 600) << QRect(2000, 200, 500, 600);
        // The second screen ends at 1920 + 1520 = 3440. A right edge of 3100 + 500 = 3600 lies
        // beyond it, so x moves back to 2940 and the size stays.
        QTest::newRow("over the right edge of the second")
            << QRect(3100, 200, 500, 600) << QRect(3440 - 500, 200, 500, 600);
        // The frame covers x from 1800 to 2300, 120 pixels on the primary screen and 380 on the
        // second. The larger share wins, and the frame is moved to the second screen's left edge
        // at 1920.
        QTest::newRow("mostly on the second, across both") << QRect(1800, 100, 500, 600) << QRect(1920, 100, 500, 600);
        QTest::newRow("above the top, under the bar") << QRect(100, -50, 500, 600) << QRect(100, 30, 500, 600);
        // No screen overlaps the frame, so the first in the list is used, and the frame goes to
        // its nearest corner: x is 1920 - 500 = 1420, y is 30 + 1050 - 600 = 480.
        QTest::newRow("off every screen: the primary") << QRect(9000, 9000, 500, 600) << QRect(1420, 480, 500, 600);
        QTest::newRow("taller than the screen") << QRect(100, 100, 500, 1400) << QRect(100, 30, 500, 1050);
        QTest::newRow("a screen gone: back on the primary") << QRect(-1500, 100, 500, 600) << QRect(0, 100, 500, 600);
    }

    void placedOnScreens()
    {
        QFETCH(QRect, saved);
        QFETCH(QRect, placed);
        const QList<QRect> screens{QRect(0, 30, 1920, 1050), QRect(1920, 30, 1520, 1050)};
        QCOMPARE(TMXHudWindow::placedOnScreens(saved, screens), placed);
    }

    // A frame saved on a screen that is gone comes back whole on the screen there is.
    void restoresTheSavedFrameOnScreen()
    {
        TMXHudWindow panel;
        QVERIFY(!panel.restoreSavedGeometry());
        Settings::shared().setValue(AgentSettings::kPanelGeometry,
                                    QVariantMap{{QStringLiteral("x"), 5000}, {QStringLiteral("y"), 40},
                                                {QStringLiteral("width"), 460}, {QStringLiteral("height"), 540}});
        QVERIFY(panel.restoreSavedGeometry());
        const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(panel.geometry().size(), QSize(460, 540));
        // Where exactly the panel lands depends on the screen of the machine, so the test asks
        // only that it lies wholly inside the available area at its stored size.
        QVERIFY(room.contains(panel.geometry()));

        showAt(panel, QRect(30, 40, 450, 500));
        panel.collapse();
        panel.hide(); // put away collapsed: saved at its full height
        const QVariantMap saved = Settings::shared().mapValue(AgentSettings::kPanelGeometry);
        // Saving the collapsed height would reopen the panel as a bare title bar next time, so the
        // 500 from before the collapse is stored.
        QCOMPARE(saved.value(QStringLiteral("height")).toInt(), 500);
        QCOMPARE(saved.value(QStringLiteral("x")).toInt(), 30);
    }

    // Only Escape asks to put the panel away; the field keeps its other keys.
    void escapeAsksToPutThePanelAway()
    {
        TMXHudWindow panel;
        showAt(panel, QRect(100, 120, 540, 620));
        panel.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&panel));
        QSignalSpy dismissed(&panel, &TMXHudWindow::dismissRequested);
        panel.searchField()->setFocus();
        QTest::keyClicks(panel.searchField(), QStringLiteral("ab"));
        QTest::keyClick(panel.searchField(), Qt::Key_Down); // no results: the field keeps the keyboard
        QVERIFY(panel.searchField()->hasFocus());
        QCOMPARE(dismissed.count(), 0);
        // Escape is typed into the field, which has the focus, and must still reach the panel. The
        // request is a signal for the receiver to act on, and the typed text stays.
        QTest::keyClick(panel.searchField(), Qt::Key_Escape);
        QCOMPARE(dismissed.count(), 1);
        QCOMPARE(panel.searchField()->text(), QStringLiteral("ab"));
    }

    void panelMenuCommands()
    {
        TMXHudWindow panel;
        QSignalSpy preferences(&panel, &TMXHudWindow::preferencesRequested);
        QSignalSpy about(&panel, &TMXHudWindow::aboutRequested);
        QSignalSpy quit(&panel, &TMXHudWindow::quitRequested);
        QSignalSpy search(&panel, &TMXHudWindow::searchOpenDocumentsRequested);
        panelMenuAction(panel, QStringLiteral("Preferences…"))->trigger();
        QCOMPARE(preferences.count(), 1);
        panelMenuAction(panel, QStringLiteral("Search Open Documents…"))->trigger();
        QCOMPARE(search.count(), 1);
        panelMenuAction(panel, QStringLiteral("About %1").arg(QGuiApplication::applicationDisplayName()))->trigger();
        QCOMPARE(about.count(), 1);

        // A shortcut is matched against the active window, so the panel must be shown and active
        // before Ctrl+Q is sent; the three entries above are triggered directly and need neither.
        showAt(panel, QRect(0, 0, 540, 620));
        panel.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&panel));
        QTest::keyClick(&panel, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(quit.count(), 1);
    }
};

TARVEL_TEST_CLASS(tst_TMXHudWindow)

#include "tst_TMXHudWindow.moc"
