/*
 * Exercises a document window on files written for each test: units are read into its table,
 * edited, saved, exported, appended to and reverted, and the outcome is compared with the cells,
 * the modified mark and the bytes on disk. openWhole() returns after the read has ended and serves
 * the tests of a finished document. Tests of the read itself call openDocument() directly on very
 * large files, to catch the window while records still arrive. Questions and alerts are met by an
 * AlertAnswerer, which must exist before the step that asks and whose requests show how often that
 * happened.
 */
#include <TestRunner.h>

#include "EditorFixtures.h"

#include <editor/DocumentController.h>
#include <editor/DocumentWindow.h>
#include <foundation/Predicate.h>
#include <foundation/UndoManager.h>
#include <store/RecordListController.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>
#include <widgets/TextWrappingTable.h>

#include <QAction>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>

using namespace DocumentFixtures;
using namespace EditorFixtures;

/*
 * A document's window: its table shows and edits the units, undo and redo go by name, and the
 * window's commands write the file, each failure told with the document as it was.
 */
class tst_DocumentWindow : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    std::unique_ptr<DocumentController> m_controller;

    // Returns null if the document did not open. The wait is entered only while a read is going
    // on, since it may already be over when openDocument() returns.
    DocumentWindow *openWhole(const QString &path)
    {
        DocumentWindow *window = m_controller->openDocument(path);
        if (window && window->document()->isImporting())
            waitForRead(*window->document());
        return window;
    }

    // Looks the action up by its object name and gives null for an unknown one. The callers use
    // the result directly, so an action renamed in the window has to be renamed in these tests
    // too.
    QAction *action(DocumentWindow &window, const char *name)
    {
        return window.findChild<QAction *>(QLatin1String(name));
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_controller = std::make_unique<DocumentController>();
    }

    void cleanup() { m_controller.reset(); }

    // The table edits through the record in a named group; undo and redo follow the name and
    // the modified mark, and a save writes the edit and clears the mark.
    void editUndoRedoAndSave()
    {
        const QString path = writeFile(QDir(m_dir.path()), QStringLiteral("edit.tmx"), tmx(3));
        DocumentWindow *window = openWhole(path);
        QVERIFY(window);
        QAbstractItemModel *model = window->unitsTable()->model();
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(cellText(*window, 1, 0), QStringLiteral("Source 2"));
        QCOMPARE(cellText(*window, 1, 1), QStringLiteral("Ziel 2"));
        QVERIFY(model->flags(model->index(1, 1)) & Qt::ItemIsEditable);

        // Writes through the model, the way an edit in the cell does. Row 1 is the second unit and
        // column 1 the target, hence the "Edit Target" expected in the undo text.
        QVERIFY(model->setData(model->index(1, 1), QStringLiteral("Ziel zwei")));
        QCOMPARE(cellText(*window, 1, 1), QStringLiteral("Ziel zwei"));
        QVERIFY(window->isWindowModified());
        QAction *undo = action(*window, "undoAction");
        QAction *redo = action(*window, "redoAction");
        QCOMPARE(undo->text(), QStringLiteral("Undo Edit Target"));
        QVERIFY(undo->isEnabled());

        undo->trigger();
        QCOMPARE(cellText(*window, 1, 1), QStringLiteral("Ziel 2"));
        // Undoing the only edit brings the document back to what the file holds, so the modified
        // mark goes as well; the redo below brings both back.
        QVERIFY(!window->isWindowModified());
        QCOMPARE(redo->text(), QStringLiteral("Redo Edit Target"));
        redo->trigger();
        QCOMPARE(cellText(*window, 1, 1), QStringLiteral("Ziel zwei"));
        QVERIFY(window->isWindowModified());

        action(*window, "saveAction")->trigger();
        QVERIFY(!window->isWindowModified());
        QVERIFY(contentOf(path).contains("<seg>Ziel zwei</seg>"));
    }

    // `closes` is also the expected result of the quit review: saving and discarding let it go on,
    // cancelling stops it. `saved` tells whether the edit reaches the file.
    void closeAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("saved");
        QTest::newRow("save") << int(DocumentWindow::Answer::Save) << true << true;
        QTest::newRow("don't save") << int(DocumentWindow::Answer::Discard) << true << false;
        QTest::newRow("cancel") << int(DocumentWindow::Answer::Cancel) << false << false;
    }

    // Closing a modified document asks first; the program's quit asks the same of each.
    void closeAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        QFETCH(bool, saved);
        const QString path = writeFile(QDir(m_dir.path()), QStringLiteral("close.tmx"), tmx(2));
        QPointer<DocumentWindow> window = openWhole(path);
        QVERIFY(window);
        QVERIFY(window->close()); // unmodified: no question
        // The first window has been closed, so the file is opened again. The QPointer now follows
        // the new window and turns null when that one is deleted, which is checked at the end.
        window = openWhole(path);
        QAbstractItemModel *model = window->unitsTable()->model();
        QVERIFY(model->setData(model->index(0, 0), QStringLiteral("changed")));

        AlertAnswerer alerts(answer);
        // The review asks but leaves the window open, so close() is a second occasion to ask.
        // After Save the document is unmodified and one request remains; after Discard or Cancel
        // it is still modified and close() makes it two.
        QCOMPARE(m_controller->reviewUnsavedDocuments(), closes);
        QCOMPARE(alerts.requests.size(), 1);
        QVERIFY(alerts.requests.first().message.contains(QStringLiteral("close.tmx")));
        QCOMPARE(window->close(), closes);
        QCOMPARE(alerts.requests.size(), saved ? 1 : 2); // saved, it is no longer modified
        // A deferred delete is carried out only when its event is handled. Sending those events
        // here lets the null check follow at once, without running an event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(window.isNull(), closes);
        QCOMPARE(contentOf(path).contains("<seg>changed</seg>"), saved);
    }

    void failedWritesAlert_data()
    {
        QTest::addColumn<int>("step"); // -1: save as
        QTest::newRow("save as") << -1;
        QTest::newRow("export all as TMX") << int(DocumentWindow::Export::AllUnitsAsTMX);
        QTest::newRow("export as text") << int(DocumentWindow::Export::DisplayedUnitsAsText);
    }

    // A write into a folder that is not there is told with the reason; the document stays as it was.
    void failedWritesAlert()
    {
        QFETCH(int, step);
        const QString path = writeFile(QDir(m_dir.path()), QStringLiteral("write.tmx"), tmx(2));
        DocumentWindow *window = openWhole(path);
        QVERIFY(window);
        QAbstractItemModel *model = window->unitsTable()->model();
        QVERIFY(model->setData(model->index(0, 0), QStringLiteral("changed")));
        const QString target = QDir(m_dir.path()).filePath(QStringLiteral("missing/out.tmx"));

        AlertAnswerer alerts;
        // A negative step picks saveAs(); the other values are Export values cast back from int.
        const bool written = step < 0 ? window->saveAs(target)
                                      : window->exportUnits(DocumentWindow::Export(step), target);
        QVERIFY(!written);
        QCOMPARE(alerts.requests.size(), 1);
        QVERIFY(!alerts.requests.first().informativeText.isEmpty());
        QVERIFY(window->isWindowModified());
        // The expected path has its links resolved, because the temporary folder may be reached
        // through one. That it is unchanged shows that a failed save as did not make the new
        // target the document's file.
        QCOMPARE(window->document()->filePath(), QFileInfo(path).canonicalFilePath());
    }

    void exports_data()
    {
        QTest::addColumn<int>("what");
        QTest::addColumn<QByteArray>("has");
        QTest::addColumn<QByteArray>("hasNot");
        QTest::newRow("all as TMX") << int(DocumentWindow::Export::AllUnitsAsTMX) << QByteArray("<seg>Ziel 3</seg>")
                                    << QByteArray();
        QTest::newRow("selected as TMX") << int(DocumentWindow::Export::SelectedUnitsAsTMX)
                                         << QByteArray("<seg>Ziel 2</seg>") << QByteArray("<seg>Ziel 3</seg>");
        // In the text export a tab stands between the two languages of a unit, and the absence of
        // "<seg>" shows that it is not TMX.
        QTest::newRow("displayed as text") << int(DocumentWindow::Export::DisplayedUnitsAsText)
                                           << QByteArray("Ziel 3\tSource 3") << QByteArray("<seg>");
    }

    // An export writes the units asked for and leaves the document as it was.
    void exports()
    {
        QFETCH(int, what);
        QFETCH(QByteArray, has);
        QFETCH(QByteArray, hasNot);
        const QString path = writeFile(QDir(m_dir.path()), QStringLiteral("export.tmx"), tmx(3));
        DocumentWindow *window = openWhole(path);
        QVERIFY(window);
        // Selects the second unit in each case. Only the export of the selection depends on it;
        // the other two have to contain unit 3 although it is not selected.
        window->unitsTable()->selectRow(1);
        const QString target = QDir(m_dir.path()).filePath(QStringLiteral("exported"));
        QVERIFY(window->exportUnits(DocumentWindow::Export(what), target));
        const QByteArray written = contentOf(target);
        QVERIFY2(written.contains(has), written.constData());
        // Any byte array contains an empty pattern, so without this guard the row that excludes
        // nothing would fail.
        if (!hasNot.isEmpty())
            QVERIFY2(!written.contains(hasNot), written.constData());
        QCOMPARE(window->document()->filePath(), QFileInfo(path).canonicalFilePath());
        QVERIFY(!window->isWindowModified());
    }

    // An append keeps the file and marks the document; a revert reads the file again.
    void appendAndRevert()
    {
        const QString path = writeFile(QDir(m_dir.path()), QStringLiteral("base.tmx"), tmx(2));
        // Three units numbered from 10, so rows 2 to 4 after the append hold 10, 11 and 12, and
        // the last target reads "Ziel 12".
        const QString more = writeFile(QDir(m_dir.path()), QStringLiteral("more.tmx"), tmx(3, "more", 10));
        DocumentWindow *window = openWhole(path);
        QVERIFY(window);
        QVERIFY(window->append(more));
        waitForRead(*window->document());
        QAbstractItemModel *model = window->unitsTable()->model();
        QCOMPARE(model->rowCount(), 5);
        QCOMPARE(cellText(*window, 4, 1), QStringLiteral("Ziel 12"));
        QVERIFY(window->isWindowModified());
        QCOMPARE(window->document()->filePath(), QFileInfo(path).canonicalFilePath());

        AlertAnswerer alerts; // "Revert"
        QVERIFY(window->revert());
        waitForRead(*window->document());
        QCOMPARE(alerts.requests.size(), 1);
        // Fetched again, because the table may have another model after the revert than the one
        // held from before.
        model = window->unitsTable()->model();
        QCOMPARE(model->rowCount(), 2);
        QVERIFY(!window->isWindowModified());
    }

    // Showing a variant that the filter hides clears the filter and selects it with its unit.
    void showVariantClearsTheFilter()
    {
        DocumentWindow *window = openWhole(writeFile(QDir(m_dir.path()), QStringLiteral("show.tmx"), tmx(5)));
        QVERIFY(window);
        RecordListController *units = window->unitsController();
        // Taken before the filter is set, since arrangedRecords() has nothing to give once no unit
        // matches.
        auto *last = static_cast<TMXModelObject_TU *>(units->arrangedRecords().last());
        TMXModelObject_TUV *target = last->tuvs().last();
        units->setFilterPredicate(Predicate::compare(QStringLiteral("sourceLanguageText"), Predicate::StringOperator::Equals,
                                                     QStringLiteral("no such text")));
        QCOMPARE(units->arrangedObjects().size(), 0);
        QSignalSpy cleared(window, &DocumentWindow::filterClearRequested);

        QVERIFY(window->showVariant(target));
        QCOMPARE(cleared.size(), 1);
        QCOMPARE(units->arrangedObjects().size(), 5);
        QCOMPARE(units->selectedRecords(), QList<TMXModelObject *>{last});
        QCOMPARE(window->variantsController()->selectedObjects(), ListController::Objects{target});
    }

    // The read's progress shows after its delay, and its cancel button stops the read.
    void progressCancels()
    {
        // Meant to take longer to read than the delay before the dialog. Where the read is
        // quicker, the test is skipped and not failed.
        const QString path = writeFile(QDir(m_dir.path()), QStringLiteral("slow.tmx"), tmx(400000));
        DocumentWindow *window = m_controller->openDocument(path);
        QVERIFY(window);
        QSignalSpy finished(window->document(), &TMXDocument::importFinished);
        QProgressDialog *progress = nullptr;
        // The assignment is repeated at each try, so `progress` holds the dialog as soon as it
        // exists. A read that finishes first ends the wait too and leaves it null.
        QTRY_VERIFY((progress = window->findChild<QProgressDialog *>(QStringLiteral("importProgress")))
                    || !finished.isEmpty());
        if (!progress)
            QSKIP("the file was read before its progress was due");
        QPushButton *cancel = progress->findChild<QPushButton *>();
        QVERIFY(cancel);
        cancel->click();
        QTRY_COMPARE(finished.size(), 1);
        // The second argument of the signal carries the outcome, which tells a cancelled read from
        // one that ended otherwise.
        QCOMPARE(finished.first().at(1).value<TMXDocument::ReadOutcome>(), TMXDocument::ReadOutcome::Cancelled);
        QTRY_VERIFY(!window->findChild<QProgressDialog *>(QStringLiteral("importProgress")));
        QVERIFY(window->document()->filePath().isEmpty()); // part of a file is never saved over the whole
    }

    // Choosing the languages shows their texts in the table at once.
    void chosenLanguagesShow()
    {
        const QString path = writeFile(QDir(m_dir.path()), QStringLiteral("languages.tmx"), tmx(3));
        DocumentWindow *window = openWhole(path);
        QVERIFY(window);
        TMXDocument *document = window->document();
        QCOMPARE(cellText(*window, 0, 0), QStringLiteral("Source 1"));
        QSignalSpy changed(window->unitsTable()->model(), &QAbstractItemModel::dataChanged);
        QSignalSpy reset(window->unitsTable()->model(), &QAbstractItemModel::modelReset);
        // Source and target are now the same language, so column 0 has to change from "Source 1"
        // to "Ziel 1" with no new read.
        document->setSourceLanguage(document->targetLanguage());
        QCOMPARE(cellText(*window, 0, 0), QStringLiteral("Ziel 1"));
        // Either signal makes a view fetch the texts again, so the test leaves open which of them
        // the model sends.
        QVERIFY(!changed.isEmpty() || !reset.isEmpty());
    }

    // The first rows show their texts while the rest of the file is read.
    void firstRowsShowWhileReading()
    {
        const QString path = writeFile(QDir(m_dir.path()), QStringLiteral("first.tmx"), tmx(400000));
        DocumentWindow *window = m_controller->openDocument(path);
        QVERIFY(window);
        // The second condition ends the wait when the read is over first. A filled cell would then
        // say nothing about the time of reading, so the test is skipped.
        QTRY_VERIFY(!cellText(*window, 0, 0).isEmpty() || !window->document()->isImporting());
        if (!window->document()->isImporting())
            QSKIP("the file was read before its first rows could be seen");
        QCOMPARE(cellText(*window, 0, 0), QStringLiteral("Source 1"));
        QCOMPARE(cellText(*window, 0, 1), QStringLiteral("Ziel 1"));
        waitForRead(*window->document());
    }

    // Languages chosen from the first units give way to those of the whole file at its end: the
    // header's source language, and the first other one (Arabic, met only in the last unit).
    void languagesOfTheWholeFile()
    {
        QByteArray text = tmx(300000);
        // Puts the new unit behind the 300000 others, so Arabic is unknown until the read reaches
        // the end of the file.
        text.replace("</body>", "<tu tuid=\"last\"><tuv xml:lang=\"ar\"><seg>Arabic</seg></tuv></tu>\n</body>");
        const QString path = writeFile(QDir(m_dir.path()), QStringLiteral("whole.tmx"), text);
        DocumentWindow *window = openWhole(path);
        QVERIFY(window);
        const QStringList languages = window->document()->uniqueLanguages();
        QCOMPARE(languages.size(), 3);
        QCOMPARE(languages.at(0), QStringLiteral("Arabic (AR)"));
        QCOMPARE(window->document()->sourceLanguage(), QStringLiteral("English (EN)"));
        // Arabic heads the list although it was met last, so the list does not follow the file's
        // order. As it is not the source, it is the first other language and becomes the target.
        QCOMPARE(window->document()->targetLanguage(), languages.at(0));
    }

    // While the file is read, its records do not change from the window.
    void readingTurnsChangesOff()
    {
        const QString path = writeFile(QDir(m_dir.path()), QStringLiteral("large.tmx"), tmx(200000));
        DocumentWindow *window = m_controller->openDocument(path);
        QVERIFY(window);
        QVERIFY(window->document()->isImporting());
        QAbstractItemModel *model = window->unitsTable()->model();
        onFirstUnits(*window->document(), [] {});
        QTRY_VERIFY(model->rowCount() > 0 || !window->document()->isImporting());
        // The locked state can be seen only while the read goes on. If it has ended by now, these
        // two checks are passed over and the ones after the read still run.
        if (window->document()->isImporting()) {
            QVERIFY(!(model->flags(model->index(0, 0)) & Qt::ItemIsEditable));
            QVERIFY(!action(*window, "saveAction")->isEnabled());
        }
        waitForRead(*window->document());
        QCOMPARE(model->rowCount(), 200000);
        QVERIFY(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
        QVERIFY(action(*window, "saveAction")->isEnabled());
        // The records put in by the read are no undoable step, so undo cannot take the units out
        // of a document just opened.
        QVERIFY(!window->document()->undoManager()->canUndo());
    }
};

TARVEL_TEST_CLASS(tst_DocumentWindow)

#include "tst_DocumentWindow.moc"
