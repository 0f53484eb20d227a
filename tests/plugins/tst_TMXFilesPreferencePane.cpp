/*
 * Exercises a preference pane that edits groups of TMX files kept as one list value in Settings.
 * Tests set a selection through the pane's two list controllers, run a command, drop, paste or
 * view action, then mostly read the result back from the setting rather than from the pane. Signal
 * spies on valueChanged check that a command writes once, or not at all when nothing changes. The
 * folder of sample files is shared by the whole run, while init() builds new settings and a new
 * pane for each test function and data row, so no test depends on edits made by another.
 */
#include <TestRunner.h>

#include <plugins/tmxfiles/TMXFileGroupsBinding.h>
#include <plugins/tmxfiles/TMXFilesPaneView.h>
#include <plugins/tmxfiles/TMXFilesPreferencePane.h>

#include <widgets/DroppableFileTableView.h>
#include <widgets/DroppableFileTableViewDataSource.h>
#include <widgets/PathConversions.h>

#include <foundation/Alert.h>
#include <foundation/ListController.h>
#include <foundation/Settings.h>

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QListView>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

// The one settings key used here. Its value is the whole list of groups with their files nested
// inside, so a change to a single file shows up as one change of this value.
const QString kKey = QStringLiteral("tmxFileGroups");

// Builds an entry in the stored form: the path as given, and its last component as displayName, so
// "/x/legal.en-fr.tmx" is shown as "legal.en-fr.tmx". The path is not cleaned or checked, which
// lets tests store files that do not exist.
QVariantMap fileEntry(const QString &path)
{
    return {{QStringLiteral("path"), path}, {QStringLiteral("displayName"), QFileInfo(path).fileName()}};
}

// Without paths the result still carries a "tmxFiles" key with an empty list, as in group "C".
QVariantMap group(const QString &name, const QStringList &paths = {})
{
    QVariantList files;
    for (const QString &path : paths)
        files.append(fileEntry(path));
    return {{QStringLiteral("name"), name}, {QStringLiteral("tmxFiles"), files}};
}

} // namespace

/*
 * Fixture folder:  a.tmx  b.tmx  legal.en-fr.tmx  glossary.tmx  notes.txt  sub/
 *                  a-link.tmx (a link to a.tmx)
 * Settings: groups "A" (a.tmx, b.tmx), "B" (legal.en-fr.tmx), "C" (none), in a file of their own.
 */
class tst_TMXFilesPreferencePane : public QObject
{
    Q_OBJECT
private:
    // Filled once in initTestCase() and reused by all tests, so a test must not change or delete
    // the sample files in it.
    QTemporaryDir m_dir;
    // Declared before m_pane because the pane is constructed from a reference to these settings.
    // Members are destroyed in reverse order, so the pane goes first here too.
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<TMXFilesPreferencePane> m_pane;

    // Only joins the folder and the name. A name such as "sub/../b.tmx" keeps its ".." part, which
    // the tests on differing spellings of one path rely on.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Reads the setting anew on each call, so comparisons see what was really written and not what
    // a controller holds in memory.
    QVariantList groups() const { return m_settings->listValue(kKey); }

    QStringList groupNames() const
    {
        QStringList names;
        for (const QVariant &group : groups())
            names.append(group.toMap().value(QStringLiteral("name")).toString());
        return names;
    }

    // The file names of a group in the setting (or the values of another key of its entries).
    QStringList filesOf(int index, const QString &key = QStringLiteral("path")) const
    {
        // An index past the last group gives an invalid QVariant, which turns into an empty map
        // and then an empty list, so a missing group reads like one without files. Taking
        // fileName() shortens paths and leaves plain display names as they are.
        QStringList names;
        for (const QVariant &file : groups().value(index).toMap().value(QStringLiteral("tmxFiles")).toList())
            names.append(QFileInfo(file.toMap().value(key).toString()).fileName());
        return names;
    }

    ListController *groupList() const { return m_pane->tmxFileGroupController(); }
    ListController *fileList() const { return m_pane->tmxFileController(); }

    // Replaces the group selection, which also decides the list that fileList() shows and that the
    // file commands edit.
    void selectGroup(qsizetype index) { groupList()->setSelectionIndexes({index}); }

    void putFilesOnClipboard(const QStringList &names, bool asText = false)
    {
        // Allocated with new and never deleted here because the clipboard takes ownership in
        // setMimeData().
        auto *data = new QMimeData;
        QList<QUrl> urls;
        QStringList paths;
        for (const QString &name : names) {
            paths.append(path(name));
            urls.append(QUrl::fromLocalFile(paths.last()));
        }
        if (asText)
            data->setText(paths.join(QLatin1Char('\n')));
        else
            data->setUrls(urls);
        QGuiApplication::clipboard()->setMimeData(data);
    }

    // Adds the files by `way`: "dialog", "drop" (at the end), or pasted with no file selected as
    // "urls" (a file list), "text" (lines of paths) or "url text" (lines of file URLs).
    void addFiles(const QString &way, const QStringList &paths)
    {
        if (way == u"dialog") {
            // The runner stands in for showing the dialog and returns the paths a user would have
            // picked. It captures them by value because the pane keeps the runner after this
            // function returns.
            m_pane->setFileDialogRunner([paths](QFileDialog &) { return paths; });
            m_pane->addReferenceTMXFile();
            return;
        }
        QList<QUrl> urls;
        QStringList urlTexts;
        for (const QString &p : paths) {
            urls.append(QUrl::fromLocalFile(p));
            urlTexts.append(urls.last().toString());
        }
        if (way == u"drop") {
            // Called for its effect alone, before the table is asked for. The other tests that use
            // referenceTMXTable() make the same call first.
            m_pane->paneView();
            QMimeData drop;
            drop.setUrls(urls);
            // The row equals the number of files shown, so the drop lands after the last one: with
            // a.tmx and b.tmx listed, the row is 2. The mime data lives on the stack and stays
            // owned by this function.
            m_pane->referenceTMXTable()->dataSource()->acceptDrop(&drop, int(fileList()->arrangedObjects().size()),
                                                                  DroppableFileTableViewDataSource::DropAbove);
            return;
        }
        auto *data = new QMimeData;
        if (way == u"urls")
            data->setUrls(urls);
        else
            data->setText((way == u"text" ? paths : urlTexts).join(QLatin1Char('\n')));
        QGuiApplication::clipboard()->setMimeData(data);
        // A paste goes in before the selected file, so the selection is cleared to make the new
        // files land at the end, as they do for the dialog and the drop.
        fileList()->clearSelection();
        m_pane->pastePaths();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Empty files are enough, since the tests look at names and existence and not at content.
        // The name gone.tmx, used further down, is left out on purpose so that it stands for a
        // missing file.
        for (const char *name : {"a.tmx", "b.tmx", "legal.en-fr.tmx", "glossary.tmx", "notes.txt"}) {
            QFile file(path(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // The folder has to exist for "sub/../b.tmx" to lead to a real file on systems that
        // resolve each path component.
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("sub")));
        // Gives a.tmx a second name that no cleaning of the path text can reveal; only following
        // the link shows that both are one file.
        QVERIFY(QFile::link(path(QStringLiteral("a.tmx")), path(QStringLiteral("a-link.tmx"))));
    }

    void init()
    {
        // Drops what the previous test stored. Before the first test there is no such file, and
        // the failed removal is ignored.
        QFile::remove(path(QStringLiteral("settings.json")));
        m_settings = std::make_unique<Settings>(path(QStringLiteral("settings.json")));
        // Stored before the pane is built, so the pane starts out with these groups and no change
        // signal is involved in loading them.
        m_settings->setValue(kKey, QVariantList{group(QStringLiteral("A"), {path(QStringLiteral("a.tmx")), path(QStringLiteral("b.tmx"))}),
                                                group(QStringLiteral("B"), {path(QStringLiteral("legal.en-fr.tmx"))}),
                                                group(QStringLiteral("C"))});
        m_pane = std::make_unique<TMXFilesPreferencePane>(*m_settings);
    }

    void cleanup()
    {
        // The pane refers to the settings and must be gone before they are.
        m_pane.reset();
        m_settings.reset();
    }

    void describesItself()
    {
        QCOMPARE(m_pane->paneId(), QStringLiteral("TMX files"));
        QCOMPARE(m_pane->paneName(), QStringLiteral("TMX files"));
        QCOMPARE(m_pane->paneToolTip(), QStringLiteral("TMX file groups for Tarvel."));
        QVERIFY(m_pane->paneView());
        // Two calls must return the same widget, so the view is built once and then reused.
        QCOMPARE(m_pane->paneView(), m_pane->paneView());
    }

    void showsTheFilesOfTheSelectedGroup()
    {
        // Nothing has been selected yet at this point: a new pane picks the first group by itself.
        // Many tests below rely on this and edit group "A" without selecting it.
        QCOMPARE(groupList()->selectionIndexes(), QList<qsizetype>{0});
        QCOMPARE(fileList()->arrangedObjects().size(), 2);
        selectGroup(1);
        QCOMPARE(fileList()->arrangedObjects().size(), 1);
        selectGroup(2);
        QVERIFY(fileList()->arrangedObjects().isEmpty());
    }

    void groupCommandsWriteTheSetting_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("selectedAfter");

        const QStringList abc{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        QTest::newRow("add") << "add" << 1 << (abc + QStringList{QStringLiteral("New file group")}) << 3;
        // After a removal the selection stays at the same index, which now holds the next group:
        // taking out "B" at 1 leaves "C" at 1.
        QTest::newRow("remove middle") << "remove" << 1 << QStringList{QStringLiteral("A"), QStringLiteral("C")} << 1;
        // With the last group gone, index 2 no longer exists, so the selection falls back to the
        // new last index, 1.
        QTest::newRow("remove last") << "remove" << 2 << QStringList{QStringLiteral("A"), QStringLiteral("B")} << 1;
        // The copy goes right behind its original and takes the selection, so "B" at 1 gains a
        // twin at 2. The name is not altered to make it unique.
        QTest::newRow("duplicate") << "duplicate" << 1
                                   << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("B"), QStringLiteral("C")} << 2;
        QTest::newRow("up") << "up" << 1 << QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")} << 0;
        QTest::newRow("down") << "down" << 1 << QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B")} << 2;
        // A move past either end changes neither the order nor the selection. These two rows are
        // the ones that expect no write at all.
        QTest::newRow("up from the top") << "up" << 0 << abc << 0;
        QTest::newRow("down from the bottom") << "down" << 2 << abc << 2;
    }

    void groupCommandsWriteTheSetting()
    {
        QFETCH(QString, command);
        QFETCH(int, selected);
        QFETCH(QStringList, names);
        QFETCH(int, selectedAfter);
        const QVariantList before = groups();
        selectGroup(selected);
        // Created after the selection is made, so it counts only what the command itself writes.
        QSignalSpy writes(m_settings.get(), &Settings::valueChanged);

        if (command == u"add")
            m_pane->addTMXFileGroup();
        else if (command == u"remove")
            m_pane->removeSelectedTMXFileGroups();
        else if (command == u"duplicate")
            m_pane->duplicateSelectedTMXFileGroup();
        else if (command == u"up")
            m_pane->moveSelectedTMXFileGroupUp();
        else
            m_pane->moveSelectedTMXFileGroupDown();

        QCOMPARE(groupNames(), names);
        // One command means one write, even if it both changes the list and moves the selection.
        // An unchanged list must not be written again.
        QCOMPARE(writes.size(), groups() == before ? 0 : 1);
        QCOMPARE(groupList()->selectionIndexes(), QList<qsizetype>{selectedAfter});
        // Each group keeps its files, wherever it went.
        for (int i = 0; i < names.size(); ++i) {
            // Groups are matched by name. After "duplicate" both groups called "B" are compared
            // with the one old "B", while the group made by "add" matches no old name and is
            // skipped.
            for (const QVariant &old : before) {
                if (old.toMap().value(QStringLiteral("name")) == names.at(i))
                    QCOMPARE(groups().at(i).toMap().value(QStringLiteral("tmxFiles")), old.toMap().value(QStringLiteral("tmxFiles")));
            }
        }
    }

    void renamesAGroupInPlace()
    {
        auto *view = static_cast<TMXFilesPaneView *>(m_pane->paneView());
        QAbstractItemModel *names = view->groupList()->model();
        QVERIFY(names->flags(names->index(1, 0)) & Qt::ItemIsEditable);
        // Goes through the list's item model, the way an in-place editor commits its text, so this
        // covers the path from the view to the setting. Row 1 is "B".
        QVERIFY(names->setData(names->index(1, 0), QStringLiteral("Legal")));
        QCOMPARE(groupNames(), (QStringList{QStringLiteral("A"), QStringLiteral("Legal"), QStringLiteral("C")}));
        // Renaming replaces the name alone; the files of the group must survive it.
        QCOMPARE(filesOf(1), QStringList{QStringLiteral("legal.en-fr.tmx")});
    }

    void fileCommandsWriteTheSelectedGroup()
    {
        m_pane->addTMXFiles({path(QStringLiteral("legal.en-fr.tmx")), path(QStringLiteral("glossary.tmx"))});
        QCOMPARE(filesOf(0), (QStringList{QStringLiteral("a.tmx"), QStringLiteral("b.tmx"), QStringLiteral("legal.en-fr.tmx"),
                                          QStringLiteral("glossary.tmx")}));
        // Named as the file manager names the file, extension and all.
        QCOMPARE(filesOf(0, QStringLiteral("displayName")).mid(2),
                 (QStringList{QStringLiteral("legal.en-fr.tmx"), QStringLiteral("glossary.tmx")}));

        // Follows legal.en-fr.tmx through the moves: from 2 up to 1, then down to 2 and 3. The
        // selection is set only once, so the result is right only if it travels with the moved
        // file.
        fileList()->setSelectionIndexes({2});
        m_pane->moveSelectedFileUp();
        QCOMPARE(filesOf(0), (QStringList{QStringLiteral("a.tmx"), QStringLiteral("legal.en-fr.tmx"), QStringLiteral("b.tmx"),
                                          QStringLiteral("glossary.tmx")}));
        m_pane->moveSelectedFileDown();
        m_pane->moveSelectedFileDown();
        QCOMPARE(filesOf(0), (QStringList{QStringLiteral("a.tmx"), QStringLiteral("b.tmx"), QStringLiteral("glossary.tmx"),
                                          QStringLiteral("legal.en-fr.tmx")}));

        // Both indexes refer to the list as it is before the removal. Taking 0 and 3 out of a, b,
        // glossary, legal leaves b and glossary; removing one by one without adjusting the second
        // index would go wrong.
        fileList()->setSelectionIndexes({0, 3});
        m_pane->removeSelectedFiles();
        QCOMPARE(filesOf(0), (QStringList{QStringLiteral("b.tmx"), QStringLiteral("glossary.tmx")}));
        // The other groups must come through a series of edits to "A" untouched.
        QCOMPARE(filesOf(1), QStringList{QStringLiteral("legal.en-fr.tmx")});
        QCOMPARE(groupNames(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    }

    void filesFollowTheirGroupWhenItMoves()
    {
        // Adds a file to "B" and then moves the group from 1 to 0. The files must move in the
        // setting, and the file list must go on showing the two files of "B" and not those of "A",
        // which now sits at 1.
        selectGroup(1);
        m_pane->addTMXFiles({path(QStringLiteral("glossary.tmx"))});
        m_pane->moveSelectedTMXFileGroupUp();
        QCOMPARE(groupNames(), (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")}));
        QCOMPARE(filesOf(0), (QStringList{QStringLiteral("legal.en-fr.tmx"), QStringLiteral("glossary.tmx")}));
        QCOMPARE(fileList()->arrangedObjects().size(), 2);
    }

    void addDialogAsksForTMXFiles()
    {
        // Made without a parent, so the unique_ptr is the only owner. The dialog is inspected but
        // never shown.
        const std::unique_ptr<QFileDialog> dialog = m_pane->makeAddFilesDialog(nullptr);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Add TMX files"));
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
        QVERIFY(dialog->nameFilters().join(u' ').contains(QStringLiteral("*.tmx")));
        QCOMPARE(dialog->labelText(QFileDialog::Accept), QStringLiteral("Add"));
    }

    void addsTheFilesChosenInTheDialog_data()
    {
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("two") << QStringList{QStringLiteral("glossary.tmx"), QStringLiteral("legal.en-fr.tmx")}
                             << QStringList{QStringLiteral("a.tmx"), QStringLiteral("b.tmx"), QStringLiteral("glossary.tmx"),
                                            QStringLiteral("legal.en-fr.tmx")};
        // An empty result from the runner stands for a cancelled dialog: the list stays as it is
        // and nothing is written.
        QTest::newRow("cancelled") << QStringList() << QStringList{QStringLiteral("a.tmx"), QStringLiteral("b.tmx")};
    }

    void addsTheFilesChosenInTheDialog()
    {
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, files);
        QString shownTitle;
        // Captures locals by reference, which works because addReferenceTMXFile() calls the runner
        // before it returns. The pane must not run it again once this function has ended.
        m_pane->setFileDialogRunner([&](QFileDialog &dialog) {
            shownTitle = dialog.windowTitle();
            QStringList paths;
            for (const QString &name : chosen)
                paths.append(path(name));
            return paths;
        });
        QSignalSpy writes(m_settings.get(), &Settings::valueChanged);
        m_pane->addReferenceTMXFile();
        QCOMPARE(shownTitle, QStringLiteral("Add TMX files"));
        QCOMPARE(filesOf(0), files);
        // Two chosen files still make a single write, so they are added together and not one after
        // the other.
        QCOMPARE(writes.size(), chosen.isEmpty() ? 0 : 1);
    }

    void pastesExistingTMXFiles_data()
    {
        QTest::addColumn<QStringList>("clipboard");
        QTest::addColumn<bool>("asText");
        QTest::addColumn<QList<qsizetype>>("selection");
        QTest::addColumn<QStringList>("files");

        // Two of these names must be filtered out: notes.txt exists but is not a TMX file, and
        // gone.tmx has the right extension but does not exist. The other two keep their clipboard
        // order.
        const QStringList mixed{QStringLiteral("glossary.tmx"), QStringLiteral("notes.txt"), QStringLiteral("gone.tmx"),
                                QStringLiteral("legal.en-fr.tmx")};
        // With b.tmx selected at 1, the two accepted files take places 1 and 2 and push b.tmx to
        // 3.
        QTest::newRow("before the selected file")
            << mixed << false << QList<qsizetype>{1}
            << QStringList{QStringLiteral("a.tmx"), QStringLiteral("glossary.tmx"), QStringLiteral("legal.en-fr.tmx"),
                           QStringLiteral("b.tmx")};
        QTest::newRow("no selection appends")
            << mixed << false << QList<qsizetype>{}
            << QStringList{QStringLiteral("a.tmx"), QStringLiteral("b.tmx"), QStringLiteral("glossary.tmx"),
                           QStringLiteral("legal.en-fr.tmx")};
        QTest::newRow("paths as text") << mixed << true << QList<qsizetype>{0}
                                       << QStringList{QStringLiteral("glossary.tmx"), QStringLiteral("legal.en-fr.tmx"),
                                                      QStringLiteral("a.tmx"), QStringLiteral("b.tmx")};
        // When no item on the clipboard qualifies, the paste leaves the list alone.
        QTest::newRow("nothing to paste") << QStringList{QStringLiteral("notes.txt")} << false << QList<qsizetype>{0}
                                          << QStringList{QStringLiteral("a.tmx"), QStringLiteral("b.tmx")};
    }

    void pastesExistingTMXFiles()
    {
        QFETCH(QStringList, clipboard);
        QFETCH(bool, asText);
        QFETCH(QList<qsizetype>, selection);
        QFETCH(QStringList, files);
        putFilesOnClipboard(clipboard, asText);
        fileList()->setSelectionIndexes(selection);
        m_pane->pastePaths();
        QCOMPARE(filesOf(0), files);
    }

    void pastedFilesAreSelected()
    {
        putFilesOnClipboard({QStringLiteral("glossary.tmx"), QStringLiteral("legal.en-fr.tmx")});
        fileList()->setSelectionIndexes({1});
        m_pane->pastePaths();
        // The files pasted before index 1 now sit at 1 and 2. The selection moves to them and no
        // longer covers b.tmx, which has gone from 1 to 3.
        QCOMPARE(fileList()->selectionIndexes(), (QList<qsizetype>{1, 2}));
        QCOMPARE(filesOf(0, QStringLiteral("displayName")).at(1), QStringLiteral("glossary.tmx"));
    }

    // However a file comes in, its entry is the same: the clean absolute path, and the file's
    // name as the file manager shows it.
    void oneEntryHoweverAFileComesIn_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("given");
        // Crosses the five ways in with two spellings of the same path, which makes ten rows with
        // one expected entry.
        for (const char *way : {"dialog", "drop", "urls", "text", "url text"}) {
            QTest::addRow("%s, plain path", way) << QString::fromLatin1(way) << QStringLiteral("legal.en-fr.tmx");
            QTest::addRow("%s, path with ..", way) << QString::fromLatin1(way) << QStringLiteral("sub/../legal.en-fr.tmx");
        }
    }

    void oneEntryHoweverAFileComesIn()
    {
        QFETCH(QString, way);
        QFETCH(QString, given);
        // Group "C" starts empty, so its whole file list can be compared with the one entry
        // expected.
        selectGroup(2);
        addFiles(way, {path(given)});
        const QVariantList files = groups().at(2).toMap().value(QStringLiteral("tmxFiles")).toList();
        // Compares complete maps, so an extra key would fail as well as a wrong value. For
        // "sub/../legal.en-fr.tmx" the stored path must have lost its ".." part.
        QCOMPARE(files, (QVariantList{QVariantMap{{QStringLiteral("path"), path(QStringLiteral("legal.en-fr.tmx"))},
                                                  {QStringLiteral("displayName"), QStringLiteral("legal.en-fr.tmx")}}}));
    }

    // A file the group holds, named by whatever path, is not added again: the dialog and a
    // paste select its entry instead, and a drop of nothing new is refused.
    void aFileIsNotAddedTwice_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QList<qsizetype>>("selection");

        const QStringList ab{QStringLiteral("a.tmx"), QStringLiteral("b.tmx")};
        const QStringList abGlossary = ab + QStringList{QStringLiteral("glossary.tmx")};
        for (const char *way : {"dialog", "drop", "urls", "text", "url text"}) {
            const QString w = QString::fromLatin1(way);
            // A drop differs in what it selects. With only known files it is refused and the
            // cleared selection stays empty; with a.tmx and glossary.tmx it selects just the new
            // entry at 2, where the other ways select 0 and 2.
            const bool drop = w == u"drop";
            const QList<qsizetype> none;
            QTest::addRow("%s, same path", way) << w << QStringList{QStringLiteral("b.tmx")} << ab
                                                << (drop ? none : QList<qsizetype>{1});
            QTest::addRow("%s, path with ..", way) << w << QStringList{QStringLiteral("sub/../b.tmx")} << ab
                                                   << (drop ? none : QList<qsizetype>{1});
            // The link's own name is not in the group, yet it must be recognized as a.tmx, the
            // entry at 0.
            QTest::addRow("%s, through a link", way) << w << QStringList{QStringLiteral("a-link.tmx")} << ab
                                                     << (drop ? none : QList<qsizetype>{0});
            QTest::addRow("%s, with a new one", way)
                << w << QStringList{QStringLiteral("a.tmx"), QStringLiteral("glossary.tmx")} << abGlossary
                << (drop ? QList<qsizetype>{2} : QList<qsizetype>{0, 2});
            // The two spellings are compared with each other as well as with the group:
            // glossary.tmx is new, but it goes in once, at 2.
            QTest::addRow("%s, twice at once", way)
                << w << QStringList{QStringLiteral("glossary.tmx"), QStringLiteral("sub/../glossary.tmx")} << abGlossary
                << QList<qsizetype>{2};
        }
    }

    void aFileIsNotAddedTwice()
    {
        QFETCH(QString, way);
        QFETCH(QStringList, given);
        QFETCH(QStringList, files);
        QFETCH(QList<qsizetype>, selection);
        QStringList paths;
        for (const QString &name : given)
            paths.append(path(name));
        // Starts from no selection, so whatever is selected at the end comes from adding the
        // files.
        fileList()->clearSelection();
        const QVariantList before = groups();
        QSignalSpy writes(m_settings.get(), &Settings::valueChanged);
        addFiles(way, paths);
        QCOMPARE(filesOf(0), files);
        QCOMPARE(writes.size(), groups() == before ? 0 : 1);
        QCOMPARE(fileList()->selectionIndexes(), selection);
    }

    // Each click on a group shows its files; the files shown before go.
    void clickingThroughTheGroupsKeepsNoCopies()
    {
        // Uses a binding of its own on the same settings, because the number of live entries is
        // read from it. The view is declared after the binding and so destroyed before it, which
        // matters as the view's callback refers to the binding.
        TMXFileGroupsBinding binding(*m_settings);
        TMXFilesPaneView view(binding.groupController(), binding.fileController(),
                              [&binding](const QVariantMap &spec) { return binding.makeFileEntry(spec); });
        const QAbstractItemModel *rows = view.groupList()->model();
        QItemSelectionModel *clicks = view.groupList()->selectionModel();
        QCOMPARE(binding.entryCount(), 5); // three groups, the two files of "A"
        for (int round = 0; round < 20; ++round) {
            // Each round ends on row 0, so the final state equals the first one. Sixty clicks that
            // left old file entries behind would push the count well above 5.
            for (int row : {1, 2, 0})
                clicks->select(rows->index(row, 0), QItemSelectionModel::ClearAndSelect);
        }
        QCOMPARE(binding.groupController()->selectionIndexes(), QList<qsizetype>{0});
        QCOMPARE(binding.fileController()->arrangedObjects().size(), 2);
        QCOMPARE(binding.entryCount(), 5);
    }

    void copiesThePathsOfTheSelectedFiles()
    {
        fileList()->setSelectionIndexes({0, 1});
        m_pane->copyPathsOfSelectedFiles();
        // The clipboard owns this object, and the setText() call further down replaces it, so it
        // is read only before that.
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        // Text and URLs are put on the clipboard together. The paths in the text are joined by a
        // carriage return, with none after the last.
        QCOMPARE(data->text(), path(QStringLiteral("a.tmx")) + QChar(u'\r') + path(QStringLiteral("b.tmx")));
        QCOMPARE(data->urls(), (QList<QUrl>{QUrl::fromLocalFile(path(QStringLiteral("a.tmx"))),
                                            QUrl::fromLocalFile(path(QStringLiteral("b.tmx")))}));

        // A marker text shows that copying with nothing selected leaves the clipboard alone
        // instead of emptying it.
        QGuiApplication::clipboard()->setText(QStringLiteral("left alone"));
        fileList()->clearSelection();
        m_pane->copyPathsOfSelectedFiles();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("left alone"));
    }

    void followsTheSettingWhenItChangesElsewhere()
    {
        selectGroup(1);
        m_pane->addTMXFiles({path(QStringLiteral("glossary.tmx"))});
        fileList()->setSelectionIndexes({1});

        // Shifts things on purpose: "B" becomes "Legal" at the same index, "C" disappears, and
        // a.tmx is put in front so that glossary.tmx moves from 1 to 2.
        const QVariantList changed{group(QStringLiteral("A")),
                                   group(QStringLiteral("Legal"), {path(QStringLiteral("a.tmx")), path(QStringLiteral("legal.en-fr.tmx")),
                                                                   path(QStringLiteral("glossary.tmx"))})};
        // Set up after the pane's own edit, so the one signal expected below is that of the
        // setValue() call itself.
        QSignalSpy writes(m_settings.get(), &Settings::valueChanged);
        m_settings->setValue(kKey, changed);

        QCOMPARE(writes.size(), 1); // the pane does not write back
        QCOMPARE(groups(), changed);
        QCOMPARE(groupList()->arrangedObjects().size(), 2);
        // The group selection is held by index, since the name at 1 has changed. The file
        // selection further down follows the file to its new place instead.
        QCOMPARE(groupList()->selectionIndexes(), QList<qsizetype>{1});
        QCOMPARE(fileList()->arrangedObjects().size(), 3);
        QCOMPARE(fileList()->selectionIndexes(), QList<qsizetype>{2}); // glossary.tmx, where it is now

        // Only index 0 is left, so the group selection at 1 has to fall back to it, and the file
        // list empties with it.
        m_settings->setValue(kKey, QVariantList{group(QStringLiteral("Only"))});
        QCOMPARE(groupList()->selectionIndexes(), QList<qsizetype>{0});
        QVERIFY(fileList()->arrangedObjects().isEmpty());

        m_pane->addTMXFileGroup(); // edits go on from what the setting holds now
        QCOMPARE(groupNames(), (QStringList{QStringLiteral("Only"), QStringLiteral("New file group")}));
    }

    void showsMissingFilesInRed()
    {
        // Replaces the groups while the pane already exists, so the colours also depend on the
        // pane picking up the change.
        m_settings->setValue(kKey, QVariantList{group(QStringLiteral("A"), {path(QStringLiteral("a.tmx")), path(QStringLiteral("gone.tmx"))})});
        m_pane->paneView();
        const QAbstractItemModel *rows = m_pane->referenceTMXTable()->model();
        QCOMPARE(rows->rowCount(), 2);
        QCOMPARE(rows->data(rows->index(0, 0), Qt::ForegroundRole).value<QColor>(), PathConversions::textColor());
        QCOMPARE(rows->data(rows->index(1, 0), Qt::ForegroundRole).value<QColor>(),
                 PathConversions::missingFileColor());
    }

    void takesDroppedTMXFiles()
    {
        m_pane->paneView();
        DroppableFileTableViewDataSource *source = m_pane->referenceTMXTable()->dataSource();
        QVERIFY(!source->enableDragFromTable());
        QMimeData drop;
        drop.setUrls({QUrl::fromLocalFile(path(QStringLiteral("notes.txt"))), QUrl::fromLocalFile(path(QStringLiteral("glossary.tmx")))});
        // Row 1 lies between a.tmx and b.tmx. The text file in the same drop is skipped without
        // causing the whole drop to be refused.
        QVERIFY(source->acceptDrop(&drop, 1, DroppableFileTableViewDataSource::DropAbove));
        QCOMPARE(filesOf(0), (QStringList{QStringLiteral("a.tmx"), QStringLiteral("glossary.tmx"), QStringLiteral("b.tmx")}));
    }

    void alertsWhenARevealedFileIsGone()
    {
        m_settings->setValue(kKey, QVariantList{group(QStringLiteral("A"), {path(QStringLiteral("gone.tmx"))})});
        m_pane->paneView();
        QStringList messages;
        // The presenter is shared by the whole program, so the old one is kept and put back. This
        // one collects messages instead of showing them, and captures a local list by reference.
        const Alert::Presenter previous = Alert::setPresenter([&](const AlertRequest &request) {
            messages.append(request.message);
            return 0;
        });
        fileList()->setSelectionIndexes({0});
        m_pane->revealSelectedFile();
        m_pane->openSelectedFiles();
        // Restored before the comparisons, because a failing QCOMPARE returns at once and would
        // leave a presenter behind that refers to a dead local.
        Alert::setPresenter(previous);
        // Revealing and opening report the missing file separately, so the same message is
        // expected twice.
        QCOMPARE(messages, QStringList(2, QStringLiteral("\"gone.tmx\" could not be found.")));
        // A missing file is reported but stays in the group.
        QCOMPARE(filesOf(0), QStringList{QStringLiteral("gone.tmx")});
    }

    void offersCommandsOnlyForASelection()
    {
        auto *view = static_cast<TMXFilesPaneView *>(m_pane->paneView());
        fileList()->clearSelection();
        QVERIFY(!view->action(TMXFilesPaneView::CopyPaths)->isEnabled());
        fileList()->setSelectionIndexes({0});
        QVERIFY(view->action(TMXFilesPaneView::CopyPaths)->isEnabled());
        // Fires the action rather than calling the pane, which checks that the view's command is
        // connected to the removal. Index 0 is a.tmx, so b.tmx remains.
        view->action(TMXFilesPaneView::RemoveFiles)->trigger();
        QCOMPARE(filesOf(0), QStringList{QStringLiteral("b.tmx")});
    }
};

TARVEL_TEST_CLASS(tst_TMXFilesPreferencePane)

#include "tst_TMXFilesPreferencePane.moc"
