/*
 * Runs the file table against real files in a temporary folder, covering drops, drags out,
 * duplicate checks, file records and alerts for missing files. Each test gets a fresh table bound
 * to a fresh list controller, and most drops go straight to the data source as hand-built mime
 * data rather than through events. Results are read back from the table's rows, the controller's
 * content and selection, or the recording delegate. The controller holds bare pointers to entries
 * the fixture owns, so teardown has a fixed order.
 */
#include <FakeObjects.h>
#include <TestRunner.h>

#include <widgets/DroppableFileTableView.h>
#include <widgets/DroppableFileTableViewDataSource.h>
#include <widgets/DroppableFileTableViewDelegate.h>
#include <widgets/PathConversions.h>

#include <foundation/Alert.h>
#include <foundation/ListController.h>

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>
#include <vector>

namespace {

using DataSource = DroppableFileTableViewDataSource;

// Answers as told, and remembers what it was told.
class RecordingDelegate final : public DroppableFileTableViewDelegate
{
public:
    // Matched by plain string equality, so a test must give the full path as the data source
    // passes it on, not a bare file name.
    QString refusedPath;
    // No value leaves the decision to the table's own drag setting, while true or false overrides
    // it; dragOut covers these combinations.
    std::optional<bool> dragAnswer;
    // Overwritten by each notification, so it shows the last drop only.
    QList<QVariantMap> insertedSpecs;
    QStringList insertedPaths;

    // Bound mode asks this for an entry about to go in; false leaves out that entry and lets the
    // rest of the drop go on.
    bool willInsertFileSpec(const QVariantMap &spec, ListController *) override
    {
        return spec.value(QStringLiteral("path")).toString() != refusedPath;
    }
    void didInsertFileSpecs(const QList<QVariantMap> &specs, ListController *) override { insertedSpecs = specs; }
    // The unbound counterpart of willInsertFileSpec, asked with a path instead of an entry.
    bool insertFilePath(const QString &path, DroppableFileTableView *, int) override { return path != refusedPath; }
    void didInsertFilePaths(const QStringList &paths, DroppableFileTableView *, int) override { insertedPaths = paths; }
    std::optional<bool> shouldWriteFilePathsAtIndexes(const QList<int> &, DroppableFileTableView *,
                                                      const QMimeData *) override
    {
        return dragAnswer;
    }
};

} // namespace

/*
 * Fixture folder:  A.TMX  a.tmx.txt  .hidden.tmx  b.tmx  c.tmx  b-link.tmx (a link to b.tmx)
 *                  folder/x.tmx  folder/notes.txt  folder/sub/y.tmx  folder/.cache/z.tmx
 */
class tst_DroppableFileTableView : public QObject
{
    Q_OBJECT
private:
    // Shared by all tests in the class, so a test that needs other files makes its own folder, as
    // folderLinkLoopEnds does.
    QTemporaryDir m_dir;
    // Each map has its own heap allocation, so the pointers handed to the list stay valid when the
    // vector grows and moves its elements.
    std::vector<std::unique_ptr<QVariantMap>> m_entries;
    std::unique_ptr<ListController> m_list;
    std::unique_ptr<DroppableFileTableView> m_table;
    RecordingDelegate m_delegate;

    // Joins without cleaning, so "folder/../b.tmx" keeps its ".." and can test how the data source
    // treats such paths.
    QString path(const QString &relative) const { return m_dir.filePath(relative); }

    // Stores a copy of the spec and returns its address as a list object. The address is good
    // until cleanup clears m_entries. The table also gets its entries for dropped files from here,
    // through the callback set in init.
    void *entry(const QVariantMap &spec)
    {
        m_entries.push_back(std::make_unique<QVariantMap>(spec));
        return m_entries.back().get();
    }

    // Replaces the whole content and goes around the drop checks, so it can list files a drop
    // would refuse, such as hidden or missing ones.
    void fillList(const QStringList &names)
    {
        ListController::Objects objects;
        for (const QString &name : names)
            objects.append(entry(DataSource::packageFilePath(path(name))));
        m_list->setContent(objects);
    }

    // Reads what the table shows rather than the controller's content, so it works in bound and
    // unbound mode alike. Folders are dropped from the result, which makes files of the same name
    // look equal.
    QStringList listedNames() const
    {
        QStringList names;
        for (int row = 0; row < m_table->fileCount(); ++row)
            names.append(QFileInfo(m_table->pathAtRow(row)).fileName());
        return names;
    }

    // The caller owns the result. In a call such as acceptDrop(drag(...).get(), ...) the temporary
    // lives until the full expression ends, so the pointer is good for that call but must not be
    // kept.
    std::unique_ptr<QMimeData> drag(const QStringList &names) const
    {
        QList<QUrl> urls;
        for (const QString &name : names)
            urls.append(QUrl::fromLocalFile(path(name)));
        auto data = std::make_unique<QMimeData>();
        data->setUrls(urls);
        return data;
    }

    DataSource *source() const { return m_table->dataSource(); }

    // QDir::dirName gives the last part of a path for files and folders alike. The list is taken
    // by value, so the edits stay in this copy.
    static QStringList fileNames(QStringList paths)
    {
        for (QString &p : paths)
            p = QDir(p).dirName();
        return paths;
    }

private Q_SLOTS:
    // Qt Test calls this once, before the first test. The folders come first because opening a
    // file for writing doesn't create its parent folders. The files stay empty, as only their
    // names and places matter here.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QDir root(m_dir.path());
        QVERIFY(root.mkpath(QStringLiteral("folder/sub")));
        QVERIFY(root.mkpath(QStringLiteral("folder/.cache")));
        for (const char *name : {"A.TMX", "a.tmx.txt", ".hidden.tmx", "b.tmx", "c.tmx", "folder/x.tmx",
                                 "folder/notes.txt", "folder/sub/y.tmx", "folder/.cache/z.tmx"}) {
            QFile file(path(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // The existing file is the first argument and the name of the new link the second.
        QVERIFY(QFile::link(path(QStringLiteral("b.tmx")), path(QStringLiteral("b-link.tmx"))));
    }

    // Qt Test calls this before each test and each data row, so no row sees another's list,
    // selection or delegate answers.
    void init()
    {
        m_list = std::make_unique<ListController>(std::make_shared<MapAccess>());
        m_table = std::make_unique<DroppableFileTableView>();
        m_table->setDroppableFileTypes({QStringLiteral("tmx")});
        // The table calls back here for an entry when a dropped file goes into the list, which
        // keeps the ownership of new entries in m_entries.
        m_table->setBoundArrayController(m_list.get(), [this](const QVariantMap &spec) { return entry(spec); });
        // The delegate is only reset, not attached; a test that wants it calls setDelegate itself.
        m_delegate = RecordingDelegate();
    }

    // The table was given a bare pointer to the list, and the list holds bare pointers to the
    // entries, so each is destroyed before what it points to.
    void cleanup()
    {
        m_table.reset();
        m_list.reset();
        m_entries.clear();
    }

    void droppablePaths_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("types");
        // 0 refuses folders, 1 goes through them for files, and 2 takes the folder itself as one
        // entry.
        QTest::addColumn<int>("folderHandling");
        QTest::addColumn<bool>("droppable");

        QTest::newRow("extension in other case") << "A.TMX" << "tmx" << 0 << true;
        QTest::newRow("types in other case") << "b.tmx" << "TMX" << 0 << true;
        // Only the last extension counts, so "a.tmx.txt" is a txt file.
        QTest::newRow("extension before another") << "a.tmx.txt" << "tmx" << 0 << false;
        QTest::newRow("hidden file") << ".hidden.tmx" << "tmx" << 0 << false;
        QTest::newRow("no types") << "b.tmx" << "" << 0 << false;
        QTest::newRow("missing file") << "gone.tmx" << "tmx" << 0 << false;
        QTest::newRow("folder refused") << "folder" << "tmx" << 0 << false;
        QTest::newRow("folder traversed") << "folder" << "tmx" << 1 << true;
        QTest::newRow("folder as entry") << "folder" << "tmx" << 2 << true;
        // Refused although it holds z.tmx, which has a droppable type: being hidden rules out the
        // folder itself.
        QTest::newRow("hidden folder") << "folder/.cache" << "tmx" << 1 << false;
    }

    void droppablePaths()
    {
        QFETCH(QString, name);
        QFETCH(QString, types);
        QFETCH(int, folderHandling);
        QFETCH(bool, droppable);
        // A blank column has to become an empty set, since a set made from it would hold one blank
        // type.
        m_table->setDroppableFileTypes(types.isEmpty() ? QSet<QString>{} : QSet<QString>{types});
        m_table->setFolderHandling(folderHandling);
        QCOMPARE(source()->isDroppableFilePath(path(name)), droppable);
    }

    void folderContributions_data()
    {
        QTest::addColumn<int>("folderHandling");
        QTest::addColumn<QStringList>("contributed");

        // x.tmx lies directly in the folder and y.tmx one level down, so subfolders are searched
        // too. notes.txt fails on its type and z.tmx on its hidden parent.
        QTest::newRow("traversed") << 1 << QStringList{"x.tmx", "y.tmx"};
        QTest::newRow("as entry") << 2 << QStringList{"folder"};
    }

    void folderContributions()
    {
        QFETCH(int, folderHandling);
        QFETCH(QStringList, contributed);
        m_table->setFolderHandling(folderHandling);
        QStringList names = fileNames(source()->droppedPaths(drag({"folder"}).get()));
        names.sort(); // the file system's order is its own
        QCOMPARE(names, contributed);
    }

    // The folder holds a link to itself, so a walk that follows links without noticing visited
    // folders would not end or would report m.tmx again through "loop". Exactly one m.tmx is
    // expected.
    void folderLinkLoopEnds()
    {
        QTemporaryDir dir;
        QVERIFY(QFile::link(dir.path(), dir.filePath(QStringLiteral("loop"))));
        QFile file(dir.filePath(QStringLiteral("m.tmx")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        m_table->setFolderHandling(DroppableFileTableView::AddFilesInFolders);
        QCOMPARE(fileNames(source()->traverseFolder(dir.path(), true)), QStringList{"m.tmx"});
    }

    // The list starts with b.tmx alone, and listAfter is what it must show once the drop is done.
    void duplicates_data()
    {
        QTest::addColumn<QString>("listedDisplayName");
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<QStringList>("listAfter");

        QTest::newRow("same entry") << "b.tmx" << QStringList{"b.tmx"} << QStringList{"b.tmx"};
        // An entry made with another naming (an older one, or by hand) is the same file still.
        QTest::newRow("same file, other display name") << "Memory B" << QStringList{"b.tmx"} << QStringList{"b.tmx"};
        // The paths differ here, so the match has to rest on the file that the link leads to.
        QTest::newRow("same file through a link") << "b.tmx" << QStringList{"b-link.tmx"} << QStringList{"b.tmx"};
        QTest::newRow("same file by a path with ..") << "b.tmx" << QStringList{"folder/../b.tmx"} << QStringList{"b.tmx"};
        // c.tmx isn't listed before the drop, so the second copy has to be found among the files
        // of the same drop.
        QTest::newRow("twice in one drop") << "b.tmx" << QStringList{"c.tmx", "c.tmx"} << QStringList{"b.tmx", "c.tmx"};
        QTest::newRow("twice in one drop, by two paths")
            << "b.tmx" << QStringList{"c.tmx", "folder/../c.tmx"} << QStringList{"b.tmx", "c.tmx"};
    }

    void duplicates()
    {
        QFETCH(QString, listedDisplayName);
        QFETCH(QStringList, dropped);
        QFETCH(QStringList, listAfter);
        QVariantMap listed = DataSource::packageFilePath(path(QStringLiteral("b.tmx")));
        // Changes only the name, so comparing whole entries would miss the match with the "Memory
        // B" row.
        listed.insert(QStringLiteral("displayName"), listedDisplayName);
        m_list->setContent({entry(listed)});
        // Row 1 is the end of a list with one entry, so new files land after b.tmx.
        source()->acceptDrop(drag(dropped).get(), 1, DataSource::DropAbove);
        QCOMPARE(listedNames(), listAfter);
    }

    // Whichever way a path comes in, its entry has the path made absolute and clean, and the
    // name that path shows in a file manager.
    void fileRecordOfAPath_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("path"); // in the fixture folder
        QTest::addColumn<QString>("displayName");

        QTest::newRow("plain") << path(QStringLiteral("b.tmx")) << "b.tmx" << "b.tmx";
        QTest::newRow("with ..") << path(QStringLiteral("folder/../b.tmx")) << "b.tmx" << "b.tmx";
        QTest::newRow("with . and //") << path(QStringLiteral("folder/./sub//y.tmx")) << "folder/sub/y.tmx" << "y.tmx";
        // Resolved against the current directory, which the test sets to the fixture folder for
        // the call.
        QTest::newRow("relative") << "folder/x.tmx" << "folder/x.tmx" << "x.tmx";
        // The record keeps the link's own path, although the duplicate check treats link and
        // target as one file.
        QTest::newRow("a link stays a link") << path(QStringLiteral("b-link.tmx")) << "b-link.tmx" << "b-link.tmx";
        // The path is cleaned even though no such file exists.
        QTest::newRow("missing") << path(QStringLiteral("folder/../gone.tmx")) << "gone.tmx" << "gone.tmx";
    }

    void fileRecordOfAPath()
    {
        QFETCH(QString, given);
        // Hides the path() method inside this function, hence this->path() in the comparison.
        QFETCH(QString, path);
        QFETCH(QString, displayName);
        const QString started = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path()));
        const QVariantMap record = DataSource::packageFilePath(given);
        // Goes back before the comparison, because a failing QCOMPARE returns at once and would
        // leave later tests in the wrong directory.
        QVERIFY(QDir::setCurrent(started));
        QCOMPARE(record, (QVariantMap{{QStringLiteral("path"), this->path(path)}, {QStringLiteral("displayName"), displayName}}));
    }

    void boundDropInsertsAtRowAndSelectsThem()
    {
        fillList({"folder/x.tmx", "folder/sub/y.tmx", "folder/.cache/z.tmx", "A.TMX"});
        m_table->setDelegate(&m_delegate);
        QVERIFY(source()->acceptDrop(drag({"b.tmx", "c.tmx", "folder"}).get(), 2, DataSource::DropAbove));
        // The folder is refused (handling 0); the rest go in between rows 2 and 3 (from 1).
        QCOMPARE(listedNames(), (QStringList{"x.tmx", "y.tmx", "b.tmx", "c.tmx", "z.tmx", "A.TMX"}));
        // Rows count from 0 here. The drop at row 2 puts b.tmx at 2 and c.tmx at 3, and both the
        // controller and the table must have exactly these selected.
        QCOMPARE(m_list->selectionIndexes(), (QList<qsizetype>{2, 3}));
        QCOMPARE(m_table->selectedRows(), (QList<int>{2, 3}));
        QCOMPARE(m_delegate.insertedSpecs.size(), 2);
        QCOMPARE(m_delegate.insertedSpecs.first(), DataSource::packageFilePath(path(QStringLiteral("b.tmx"))));
    }

    void delegateLeavesOutAnEntry()
    {
        m_delegate.refusedPath = path(QStringLiteral("b.tmx"));
        m_table->setDelegate(&m_delegate);
        // Still succeeds, since c.tmx goes in although b.tmx is refused.
        QVERIFY(source()->acceptDrop(drag({"b.tmx", "c.tmx"}).get(), 0, DataSource::DropAbove));
        QCOMPARE(listedNames(), QStringList{"c.tmx"});
    }

    // One file is hidden and the other has the wrong type, so nothing is left to insert; the drop
    // must then report failure and leave the list empty.
    void dropWithNothingToInsertFails()
    {
        QVERIFY(!source()->acceptDrop(drag({".hidden.tmx", "a.tmx.txt"}).get(), 0, DataSource::DropAbove));
        QCOMPARE(m_table->fileCount(), 0);
    }

    void dropOffered_data()
    {
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("actions");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("offered");

        const int copy = Qt::CopyAction;
        const int move = Qt::MoveAction;
        QTest::newRow("between rows, copy") << QStringList{"b.tmx"} << int(DataSource::DropAbove) << copy << true << true;
        // When the drag source allows both, the answer is still a copy.
        QTest::newRow("copy or move") << QStringList{"b.tmx"} << int(DataSource::DropAbove) << (copy | move) << true << true;
        // The table takes files only as copies, so a drag that allows nothing but a move is turned
        // down.
        QTest::newRow("move only") << QStringList{"b.tmx"} << int(DataSource::DropAbove) << move << true << false;
        QTest::newRow("onto a row") << QStringList{"b.tmx"} << int(DataSource::DropOn) << copy << true << false;
        QTest::newRow("table disabled") << QStringList{"b.tmx"} << int(DataSource::DropAbove) << copy << false << false;
        QTest::newRow("nothing droppable") << QStringList{".hidden.tmx"} << int(DataSource::DropAbove) << copy << true << false;
        // A single usable file is enough for the offer.
        QTest::newRow("one droppable of two")
            << QStringList{".hidden.tmx", "c.tmx"} << int(DataSource::DropAbove) << copy << true << true;
    }

    void dropOffered()
    {
        QFETCH(QStringList, dropped);
        QFETCH(int, operation);
        QFETCH(int, actions);
        QFETCH(bool, enabled);
        QFETCH(bool, offered);
        m_table->setEnabled(enabled);
        const Qt::DropAction action = source()->validateDrop(drag(dropped).get(), 0, DataSource::DropOperation(operation),
                                                             Qt::DropActions(actions));
        QCOMPARE(action, offered ? Qt::CopyAction : Qt::IgnoreAction);
    }

    void dropEventOnTheTable_data()
    {
        QTest::addColumn<int>("actions");
        QTest::addColumn<QStringList>("listAfter");
        QTest::addColumn<int>("dropAction");

        QTest::newRow("copy") << int(Qt::CopyAction | Qt::MoveAction) << QStringList{"b.tmx"} << int(Qt::CopyAction);
        QTest::newRow("move refused") << int(Qt::MoveAction) << QStringList{} << int(Qt::IgnoreAction);
    }

    // Sends real events to the viewport, so it also covers the way from the widget to the data
    // source that the direct calls leave out.
    void dropEventOnTheTable()
    {
        QFETCH(int, actions);
        QFETCH(QStringList, listAfter);
        QFETCH(int, dropAction);
        m_table->resize(300, 200);
        // The events keep only a bare pointer to the mime data, so it has to outlive both of them.
        const auto files = drag({"b.tmx"});
        // Inside the resized table but below its rows, as the list is empty.
        const QPoint below(10, 150);
        QDragEnterEvent enter(below, Qt::DropActions(actions), files.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_table->viewport(), &enter);
        QDropEvent event(below, Qt::DropActions(actions), files.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_table->viewport(), &event);
        QCOMPARE(listedNames(), listAfter);
        // An event that wasn't accepted can still carry a drop action, so it is counted as
        // ignored.
        QCOMPARE(int(event.isAccepted() ? event.dropAction() : Qt::IgnoreAction), dropAction);
    }

    // Unbound, the table keeps its own list of paths. Three files are dropped at row 0 and the
    // middle one is refused, so b.tmx and c.tmx take rows 0 and 1 without a gap and A.TMX moves
    // down to row 2. The controller must stay empty.
    void unboundListTakesDropsInOrder()
    {
        m_table->setUseBoundArrayController(false);
        m_table->setFilePaths({path(QStringLiteral("A.TMX"))});
        m_delegate.refusedPath = path(QStringLiteral("folder/x.tmx"));
        m_table->setDelegate(&m_delegate);
        QVERIFY(source()->acceptDrop(drag({"b.tmx", "folder/x.tmx", "c.tmx"}).get(), 0, DataSource::DropAbove));
        QCOMPARE(listedNames(), (QStringList{"b.tmx", "c.tmx", "A.TMX"}));
        QCOMPARE(m_table->selectedRows(), (QList<int>{0, 1}));
        QCOMPARE(fileNames(m_delegate.insertedPaths), (QStringList{"b.tmx", "c.tmx"}));
        QCOMPARE(m_list->content().size(), 0);
    }

    // The controller still holds b.tmx, but the unbound table shows its own empty list, so that
    // entry must not make the file count as a duplicate.
    void boundListIsNotCheckedInUnboundMode()
    {
        fillList({"b.tmx"});
        m_table->setUseBoundArrayController(false);
        QCOMPARE(m_table->fileCount(), 0);
        QVERIFY(source()->isDroppableFilePath(path(QStringLiteral("b.tmx"))));
    }

    void dragOut_data()
    {
        QTest::addColumn<bool>("enableDrag");
        QTest::addColumn<std::optional<bool>>("delegateAnswer");
        QTest::addColumn<bool>("written");

        QTest::newRow("enabled") << true << std::optional<bool>() << true;
        QTest::newRow("disabled") << false << std::optional<bool>() << false;
        QTest::newRow("delegate forbids") << true << std::optional<bool>(false) << false;
        QTest::newRow("delegate allows") << false << std::optional<bool>(true) << true;
    }

    void dragOut()
    {
        QFETCH(bool, enableDrag);
        QFETCH(std::optional<bool>, delegateAnswer);
        QFETCH(bool, written);
        fillList({"A.TMX", "b.tmx", "c.tmx"});
        source()->setEnableDragFromTable(enableDrag);
        m_delegate.dragAnswer = delegateAnswer;
        m_table->setDelegate(&m_delegate);
        // The rows are passed out of order on purpose: the URLs must come out in table order, row
        // 0 before row 2.
        const std::unique_ptr<QMimeData> out = source()->writeRowsWithIndexes({2, 0});
        // A refused drag gives a null pointer, so the URLs are read only when something was
        // written.
        QCOMPARE(bool(out), written);
        if (written)
            QCOMPARE(out->urls(), (QList<QUrl>{QUrl::fromLocalFile(path(QStringLiteral("A.TMX"))),
                                               QUrl::fromLocalFile(path(QStringLiteral("c.tmx")))}));
    }

    // The colours are read from the model's foreground role, so nothing has to be painted.
    // gone.tmx is listed but was never created.
    void missingFileShowsRed()
    {
        fillList({"b.tmx", "gone.tmx"});
        const QAbstractItemModel *model = m_table->model();
        QCOMPARE(model->data(model->index(0, 0), Qt::ForegroundRole).value<QColor>(),
                 PathConversions::textColor());
        QCOMPARE(model->data(model->index(1, 0), Qt::ForegroundRole).value<QColor>(),
                 PathConversions::missingFileColor());
        QCOMPARE(model->data(model->index(1, 0), Qt::DisplayRole).toString(), QStringLiteral("gone.tmx"));
    }

    void revealingAMissingFileAlerts_data()
    {
        QTest::addColumn<bool>("bound");
        QTest::addColumn<QStringList>("messages");

        // The message for one action; the test expects it twice, once for revealing and once for
        // opening.
        QTest::newRow("bound") << true << QStringList{"\"gone.tmx\" could not be found."};
        QTest::newRow("unbound") << false << QStringList{};
    }

    void revealingAMissingFileAlerts()
    {
        QFETCH(bool, bound);
        QFETCH(QStringList, messages);
        fillList({"gone.tmx"});
        m_list->setSelectionIndexes({0});
        m_table->setUseBoundArrayController(bound);
        if (!bound) {
            // ignoreMessage also makes the test fail when the message never comes, so this checks
            // that both actions warn.
            for (const char *action : {"reveal", "open"})
                QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral(
                    "DroppableFileTableView can't %1 files because it's set not to use the bound array controller!")
                    .arg(QLatin1String(action))));
        }
        QStringList shown;
        QString informative;
        // Stands in for the real alert so that the test doesn't wait for a user, and records what
        // would be shown.
        const Alert::Presenter previous = Alert::setPresenter([&](const AlertRequest &request) {
            shown.append(request.message);
            informative = request.informativeText;
            return 0;
        });
        m_table->revealSelectedFiles();
        m_table->openSelectedFiles();
        // The presenter refers to local variables, so it is taken out before any check that could
        // leave the function early.
        Alert::setPresenter(previous);
        QCOMPARE(shown, messages + messages);
        if (bound)
            QVERIFY(informative.contains(path(QStringLiteral("gone.tmx"))));
        // A missing file is reported but its entry stays in the list.
        QCOMPARE(m_list->content().size(), 1);
    }
};

TARVEL_TEST_CLASS(tst_DroppableFileTableView)

#include "tst_DroppableFileTableView.moc"
