/*
 * Drives a TMXDocument through reading, appending, reverting, saving and exporting with small TMX
 * files written to a temporary folder. After a step, the tests compare the document's units, file
 * path, modified flag, undo state, signals and alerts with what the file should have produced. A
 * read is started by one call and ends later with an outcome, so a test either waits for that end
 * or acts from a callback while units are still arriving. Written files are checked by loading
 * them into a separate store or by comparing their bytes. Steps and outcomes travel through the
 * data tables as int and are cast back where they are used.
 */
#include <TestRunner.h>

#include "DocumentFixtures.h"

#include <foundation/NotificationQueue.h>
#include <foundation/Settings.h>
#include <foundation/UndoManager.h>
#include <store/UnitTracking.h>
#include <store/TMXLoad.h>
#include <store/TMXModelObject_Header.h>

#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>

#include <memory>

using namespace DocumentFixtures;
using ReadOutcome = TMXDocument::ReadOutcome;

namespace {
// The document operations that table rows choose between. SaveAs stands for saving in general: the
// test of refused steps calls saveDocumentAs() with a new path, the one of failed writes calls
// saveDocument() on the document's own path.
enum class Step { Open, Append, Revert, SaveAs, ExportTMX, ExportText };
// The two ways the target folder is spoilt before a write. With ReadOnlyFolder the old file is
// still there to compare with; with VanishedFolder there is nothing left at the path.
enum class Failure { ReadOnlyFolder, VanishedFolder };

QString textOf(TMXModelObject_TU *tu, const QString &code)
{
    return tu->textForLanguage(code);
}

// Keeps the order of the list it is given, so a comparison with its result checks order as well as
// content.
QStringList tuidsOf(const QList<TMXModelObject_TU *> &units)
{
    QStringList ids;
    for (TMXModelObject_TU *tu : units)
        ids << tu->value(u"tuid").toString();
    return ids;
}

// The units of a file as an independent reading finds them.
QStringList tuidsInFile(const QString &path)
{
    // A store of its own, so the check depends on the bytes on disk and not on what the tested
    // document holds in memory.
    RecordStore store;
    // The store is thrown away when the function returns, so its load needs no undo.
    store.setUndoManager(nullptr);
    const TMXLoadResult result = TMXLoad::loadFile(store, path);
    // A failed load returns its message as the single entry, so the caller's comparison fails and
    // prints the reason instead of an unexplained empty list.
    if (result.hasError)
        return {result.error.description()};
    QList<TMXModelObject_TU *> units;
    for (TMXModelObject *r : store.fetch(store.model().tu()))
        units << static_cast<TMXModelObject_TU *>(r);
    // The fetched list is not relied on to be in unit order; the index decides it. Units of equal
    // index keep the order of the fetch.
    std::stable_sort(units.begin(), units.end(), [](auto *a, auto *b) { return a->index() < b->index(); });
    return tuidsOf(units);
}

// Makes the one edit other tests build on: it leaves the document modified, with one undo step.
// The document must hold at least one unit, and its first unit an "en" variant, since both are
// used unchecked.
void editFirstUnit(TMXDocument &document, const QString &text)
{
    TMXModelObject_TU *tu = document.allTUs().first();
    UndoManager *undo = document.undoManager();
    // The group makes the text change a single step, so one undo() takes it back completely.
    undo->beginUndoGrouping();
    tu->tuvForLanguage(QStringLiteral("en"))->setValue(u"segValue", text);
    undo->setActionName(QStringLiteral("Edit"));
    undo->endUndoGrouping();
}
} // namespace

// QTestLib calls init() and cleanup() around each test function, and around each row of a table,
// so rows share no files. A slot named like a test with _data added fills that test's table.
class tst_TMXDocument : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Valid only between init() and cleanup(), since it reads the folder that m_dir owns.
    QDir dir() const { return QDir(m_dir->path()); }

private Q_SLOTS:
    void init()
    {
        // A new folder for each row lets the tests reuse names such as doc.tmx without finding an
        // earlier row's file.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void cleanup()
    {
        // The failed-write test takes the write permission from "out", and a folder that cannot be
        // written cannot be emptied, so the permission comes back before m_dir is removed. Doing
        // it here covers a test that failed or was skipped halfway. Where there is no "out", the
        // call fails and its result is ignored.
        QFile::setPermissions(dir().filePath(QStringLiteral("out")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_dir.reset();
    }

    void opening_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // none: the file is missing
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("units");
        QTest::addColumn<QString>("alert"); // the start of the alert's message; none: no alert
        QTest::addColumn<QString>("detail"); // in the alert's text

        const QByteArray whole = tmx(3);
        QTest::newRow("whole file") << "a.tmx" << whole << int(ReadOutcome::Read) << 3 << "" << "";
        QTest::newRow("any name") << "a.xml" << whole << int(ReadOutcome::Read) << 3 << "" << "";
        QTest::newRow("XML that is not TMX") << "page.tmx" << QByteArray("<?xml version=\"1.0\"?>\n<html><body/></html>\n")
                                             << int(ReadOutcome::Failed) << 0 << "\"page.tmx\" is not a TMX file."
                                             << "page.tmx:2:";
        QTest::newRow("not XML") << "notes.txt" << QByteArray("Just some notes.\n") << int(ReadOutcome::Failed) << 0
                                 << "The file \"notes.txt\" could not be read." << "notes.txt:1:";
        // The text up to and including the third unit's id is 12 characters long, so a cut at 20
        // falls inside that unit: two units are complete and are kept, and the outcome is still
        // Failed.
        QTest::newRow("broken after two units")
            << "broken.tmx" << whole.left(whole.indexOf("<tu tuid=\"3\"") + 20) << int(ReadOutcome::Failed) << 2
            << "The file \"broken.tmx\" could not be read." << "The 2 units before that point were read";
        // Empty content makes the test skip writing the file, so the path names nothing.
        QTest::newRow("missing") << "gone.tmx" << QByteArray() << int(ReadOutcome::Failed) << 0
                                 << "The file \"gone.tmx\" could not be read." << "cannot open";
    }

    // A file read whole becomes the document's; any other stays untitled with what was read.
    void opening()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, outcome);
        QFETCH(int, units);
        QFETCH(QString, alert);
        QFETCH(QString, detail);
        const QString path = content.isEmpty() ? dir().filePath(name) : writeFile(dir(), name, content);
        AlertRecorder alerts;
        TMXDocument document;
        // Starting succeeds even for the missing and the broken files. Their failure arrives later
        // as the outcome of the read, not as the return value here.
        QVERIFY(document.openTMXFromURL(path));
        QVERIFY(document.isImporting());
        QCOMPARE(int(waitForRead(document)), outcome);
        QVERIFY(!document.isImporting());
        QCOMPARE(unitCount(document), units);
        QCOMPARE(document.filePath(), outcome == int(ReadOutcome::Read) ? path : QString());
        QVERIFY(!document.isModified());
        QVERIFY(!document.undoManager()->canUndo()); // reading is no edit
        // A failure is told once, in one alert; a whole read tells nothing.
        QCOMPARE(alerts.requests.size(), alert.isEmpty() ? 0 : 1);
        if (!alert.isEmpty()) {
            QCOMPARE(alerts.requests.first().message, alert);
            QVERIFY2(alerts.requests.first().informativeText.contains(detail),
                     qPrintable(alerts.requests.first().informativeText));
        }
    }

    void languagesAfterReading_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QByteArray>("variants"); // of the one unit
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        // The list is ordered by display name, not by the file: German comes first in the unit,
        // yet English leads the list. With no source language in the header, the first name
        // becomes the source and the next one the target.
        QTest::newRow("two languages") << QByteArray("<header/>") << QByteArray("<tuv xml:lang=\"de\"><seg>a</seg></tuv><tuv xml:lang=\"en\"><seg>b</seg></tuv>")
                                       << QStringList{"English (EN)", "German (DE)"} << "English (EN)" << "German (DE)";
        // With nothing else to choose, the target falls back to the source language.
        QTest::newRow("one language is both") << QByteArray("<header/>") << QByteArray("<tuv xml:lang=\"fr\"><seg>a</seg></tuv>")
                                              << QStringList{"French (FR)"} << "French (FR)" << "French (FR)";
        // A code that has no name is shown as it is, in the list and as a choice.
        QTest::newRow("a code without a name") << QByteArray("<header/>") << QByteArray("<tuv xml:lang=\"qqq\"><seg>a</seg></tuv>")
                                               << QStringList{"qqq"} << "qqq" << "qqq";
        // A unit without variants gives an empty list and leaves both choices empty.
        QTest::newRow("no variants") << QByteArray("<header/>") << QByteArray() << QStringList() << "" << "";
        const QByteArray three("<tuv xml:lang=\"cs\"><seg>a</seg></tuv><tuv xml:lang=\"en-US\"><seg>b</seg></tuv>"
                               "<tuv xml:lang=\"zh\"><seg>c</seg></tuv>");
        const QStringList threeNames{"Chinese (ZH)", "Czech (CS)", "English (EN-US)"};
        // "en-us" finds "en-US" regardless of case. The target is then the first name in the list
        // that is not the source, here Chinese, although Czech comes first in the file.
        QTest::newRow("the header's source language") << QByteArray("<header srclang=\"en-us\"/>") << three << threeNames
                                                      << "English (EN-US)" << "Chinese (ZH)";
        // No variant is exactly "EN", so its regional form en-US is taken as the source.
        QTest::newRow("a regional form of it") << QByteArray("<header srclang=\"EN\"/>") << three << threeNames
                                               << "English (EN-US)" << "Chinese (ZH)";
        // "*all*" is no language to look for, so the choice falls back to the first two names of
        // the list, as if the header named none.
        QTest::newRow("all languages names none") << QByteArray("<header srclang=\"*all*\"/>") << three << threeNames
                                                  << "Chinese (ZH)" << "Czech (CS)";
    }

    void languagesAfterReading()
    {
        QFETCH(QByteArray, header);
        QFETCH(QByteArray, variants);
        QFETCH(QStringList, languages);
        QFETCH(QString, source);
        QFETCH(QString, target);
        const QByteArray file = "<tmx version=\"1.4\">" + header + "<body><tu>" + variants + "</tu></body></tmx>";
        TMXDocument document;
        QVERIFY(openWhole(document, writeFile(dir(), QStringLiteral("l.tmx"), file)));
        QCOMPARE(document.uniqueLanguages(), languages);
        QCOMPARE(document.sourceLanguage(), source);
        QCOMPARE(document.targetLanguage(), target);
        TMXModelObject_Header *read = document.existingTMXheader();
        QVERIFY(read);
        // The header gets a source code exactly when a source was chosen. This includes the rows
        // whose header came without one, so the choice is written back to the record without
        // counting as an edit.
        QCOMPARE(read->sourceLanguage().isEmpty(), source.isEmpty()); // the codes are on the header
        QVERIFY(!document.isModified()); // a view's choice, no edit
    }

    // The first batches are in the store and shown while the rest is read.
    void firstUnitsArriveWhileReading()
    {
        // 3000 units are enough for the read to take several batches, so that the callback finds
        // it still running.
        const QString path = writeFile(dir(), QStringLiteral("big.tmx"), tmx(3000));
        TMXDocument document;
        qsizetype unitsWhileReading = 0;
        TMXDocument::ImportProgress progress;
        onFirstUnits(document, [&] {
            // If the read were already over here, the count would stay 0 and the range check below
            // would fail, rather than pass on the finished document.
            if (!document.isImporting())
                return;
            // The count and the progress are taken in the same callback, with no batch in between,
            // which is why they can be compared for equality afterwards.
            unitsWhileReading = unitCount(document);
            progress = document.importProgress();
        });
        QVERIFY(document.openTMXFromURL(path));
        QCOMPARE(waitForRead(document), ReadOutcome::Read);
        // Both bounds matter: above 0 shows that units reach the store early, below 3000 that the
        // read was not finished.
        QVERIFY(unitsWhileReading > 0 && unitsWhileReading < 3000);
        QCOMPARE(progress.unitsRead, unitsWhileReading);
        QCOMPARE(progress.bytesToRead, QFileInfo(path).size());
        QVERIFY(progress.bytesRead > 0);
    }

    void whileReadingOnlyReadingGoesOn_data()
    {
        QTest::addColumn<int>("step");
        QTest::newRow("open") << int(Step::Open);
        QTest::newRow("append") << int(Step::Append);
        QTest::newRow("revert") << int(Step::Revert);
        QTest::newRow("save as") << int(Step::SaveAs);
        QTest::newRow("export TMX") << int(Step::ExportTMX);
        QTest::newRow("export text") << int(Step::ExportText);
    }

    // Nothing that changes records or writes runs while a file is read, and the read
    // records no undo: after it the document is as the file.
    void whileReadingOnlyReadingGoesOn()
    {
        QFETCH(int, step);
        const QString path = writeFile(dir(), QStringLiteral("big.tmx"), tmx(3000));
        const QString out = dir().filePath(QStringLiteral("out.tmx"));
        TMXDocument document;
        // Tells a callback that never ran from a step that was wrongly accepted, since refused
        // would be false in both cases.
        bool tried = false;
        bool refused = false;
        QString error;
        // Installed before the read starts, so the first batch cannot be missed. A failing QVERIFY
        // in here leaves the lambda only, but still marks the test as failed.
        onFirstUnits(document, [&] {
            tried = true;
            QVERIFY(document.isImporting());
            QVERIFY(!document.canChangeRecords());
            // Each step reports the refusal in the same way, by returning false and filling error,
            // so one set of checks below serves all six rows.
            switch (Step(step)) {
            case Step::Open: refused = !document.openTMXFromURL(path, &error); break;
            case Step::Append: refused = !document.appendTMXFile(path, &error); break;
            case Step::Revert: refused = !document.revertToContentsOfURL(path, &error); break;
            case Step::SaveAs: refused = !document.saveDocumentAs(out, &error); break;
            case Step::ExportTMX: refused = !document.saveTMXToURL(out, document.allTUs(), &error); break;
            case Step::ExportText: refused = !document.exportTabbedText(out, document.allTUs(), &error); break;
            }
        });
        QVERIFY(document.openTMXFromURL(path));
        QCOMPARE(waitForRead(document), ReadOutcome::Read);
        QVERIFY(tried);
        QVERIFY(refused);
        QCOMPARE(error, QStringLiteral("The document is still being read."));
        // The three writing steps were given this path; a refusal has to come before the target
        // file is created.
        QVERIFY(!QFile::exists(out));
        // Exactly the first read's units: a second open or an append that slipped through would
        // change the number.
        QCOMPARE(unitCount(document), 3000);
        QVERIFY(document.canChangeRecords());
        QVERIFY(!document.undoManager()->canUndo());
        QVERIFY(!document.isModified());
    }

    void cancel_data()
    {
        QTest::addColumn<int>("step");
        QTest::newRow("open") << int(Step::Open);
        QTest::newRow("append") << int(Step::Append);
        QTest::newRow("revert") << int(Step::Revert);
    }

    // An open cancelled is untitled with what it read; an append keeps its file and is
    // modified; a revert keeps the content.
    void cancel()
    {
        QFETCH(int, step);
        const QString small = writeFile(dir(), QStringLiteral("small.tmx"), tmx(2, "small"));
        // Numbered from 10, so none of its units can be mistaken for those of small.tmx, which are
        // 1 and 2.
        const QString big = writeFile(dir(), QStringLiteral("big.tmx"), tmx(3000, "big", 10));
        TMXDocument document;
        if (Step(step) != Step::Open)
            QVERIFY(openWhole(document, small));
        // Created after the first file was opened, so it counts the end of the cancelled read
        // alone.
        QSignalSpy finished(&document, &TMXDocument::importFinished);
        // A revert leaves the shown store alone until its read is whole, so there are no first
        // units to wait for and the stop follows the start directly.
        if (Step(step) == Step::Revert) {
            QVERIFY(document.revertToContentsOfURL(big));
            document.stopAsyncImport();
        } else {
            onFirstUnits(document, [&] { document.stopAsyncImport(); });
            QVERIFY(Step(step) == Step::Open ? document.openTMXFromURL(big) : document.appendTMXFile(big));
        }
        QTRY_COMPARE(finished.size(), 1);
        // The signal carries the kind of read first and its outcome second.
        QCOMPARE(finished.first().at(1).value<ReadOutcome>(), ReadOutcome::Cancelled);
        QVERIFY(!document.isImporting());
        const qsizetype units = unitCount(document);
        switch (Step(step)) {
        case Step::Open:
            QVERIFY(units > 0 && units < 3000);
            QCOMPARE(document.filePath(), QString());
            QVERIFY(!document.isModified());
            break;
        case Step::Append:
            // The two units of the first file plus at least one, but not all, of the 3000
            // appended.
            QVERIFY(units > 2 && units < 3002);
            QCOMPARE(document.filePath(), small);
            QVERIFY(document.isModified());
            break;
        default:
            QCOMPARE(tuidsOf(document.allTUs()), (QStringList{"1", "2"}));
            QCOMPARE(document.filePath(), small);
            QVERIFY(!document.isModified());
            break;
        }
        QTest::qWait(50); // nothing more is heard of the stopped reader
        QCOMPARE(finished.size(), 1);
    }

    // The appended file's units follow the document's, numbered on, under the appended file's
    // header; the document keeps its file, and the append is no state that undo returns to.
    void appendKeepsTheFileAndIsModified()
    {
        const QString first = writeFile(dir(), QStringLiteral("first.tmx"), tmx(2, "first"));
        // Numbered from 3, so the joined units should read 1 to 5 without a gap.
        const QString second = writeFile(dir(), QStringLiteral("second.tmx"), tmx(3, "second", 3));
        TMXDocument document;
        QVERIFY(openWhole(document, first));
        // The spy starts after the open, so the single signal it expects is the append turning the
        // document modified.
        QSignalSpy modified(&document, &TMXDocument::modifiedChanged);
        QVERIFY(document.appendTMXFile(second));
        QCOMPARE(waitForRead(document), ReadOutcome::Read);
        QCOMPARE(document.filePath(), first);
        QVERIFY(document.isModified());
        QCOMPARE(modified.size(), 1);
        const QList<TMXModelObject_TU *> units = document.allTUs();
        QCOMPARE(tuidsOf(units), (QStringList{"1", "2", "3", "4", "5"}));
        // Indexes start at 0: the document's units hold 0 and 1, and the three appended ones go on
        // with 2, 3 and 4.
        QCOMPARE(units.last()->index(), 4);
        TMXModelObject_Header *header = document.existingTMXheader();
        QCOMPARE(header->value(u"creationid").toString(), QStringLiteral("second"));
        // The header of the first file is gone, not merely unused, and the loop below checks that
        // its units moved to the new one as well.
        QCOMPARE(document.store()->count(document.store()->model().header()), 1);
        for (TMXModelObject_TU *tu : units)
            QCOMPARE(tu->header(), header);
        QVERIFY(!document.undoManager()->canUndo());
        // The edit is the one thing on the undo stack, so undoing it empties the stack. An append
        // that did not count as a change of its own would leave the document unmodified at this
        // point.
        editFirstUnit(document, QStringLiteral("edited"));
        document.undoManager()->undo();
        QVERIFY(document.isModified()); // the appended units are still there
    }

    void revert_data()
    {
        QTest::addColumn<QByteArray>("onDisk"); // none: the file is gone
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QStringList>("tuids");
        // The new file differs in its ids, 7 to 9, and in its creationid, so the test can tell
        // that units and header both come from the disk.
        QTest::newRow("the file as it is now") << tmx(3, "now", 7) << int(ReadOutcome::Read) << QStringList{"7", "8", "9"};
        QTest::newRow("the file broken") << tmx(3).left(300) << int(ReadOutcome::Failed) << QStringList{"1", "2"};
        QTest::newRow("the file gone") << QByteArray() << int(ReadOutcome::Failed) << QStringList{"1", "2"};
    }

    // A revert replaces the content only with a whole reading of the file; a failed one keeps
    // the content, edits and all, and says why.
    void revert()
    {
        QFETCH(QByteArray, onDisk);
        QFETCH(int, outcome);
        QFETCH(QStringList, tuids);
        const QString path = writeFile(dir(), QStringLiteral("doc.tmx"), tmx(2));
        TMXDocument document;
        QVERIFY(openWhole(document, path));
        // Gives a failed revert something to lose: the text, the modified flag and the undo step
        // must all survive it.
        editFirstUnit(document, QStringLiteral("edited"));
        if (onDisk.isEmpty())
            QFile::remove(path);
        else
            writeFile(dir(), QStringLiteral("doc.tmx"), onDisk);
        RecordStore *before = document.store();
        // Turns null when the store is destroyed, which lets the test see that the replaced store
        // is really freed.
        QPointer<RecordStore> watched(before);
        QSignalSpy replaced(&document, &TMXDocument::storeChanged);
        AlertRecorder alerts;
        QVERIFY(document.revertToContentsOfURL(path));
        QCOMPARE(document.store(), before); // shown until the read is whole
        QCOMPARE(int(waitForRead(document)), outcome);
        QCOMPARE(tuidsOf(document.allTUs()), tuids);
        QCOMPARE(document.filePath(), path);
        const bool reverted = outcome == int(ReadOutcome::Read);
        QCOMPARE(replaced.size(), reverted ? 1 : 0);
        // A revert that worked leaves a clean document without undo; one that failed leaves the
        // edit unsaved and still undoable.
        QCOMPARE(document.isModified(), !reverted);
        QCOMPARE(document.undoManager()->canUndo(), !reverted);
        QCOMPARE(alerts.requests.size(), reverted ? 0 : 1);
        if (reverted) {
            QVERIFY(document.store() != before);
            // The lookup from store to document has to follow the exchange, or the new records
            // would not find their document.
            QCOMPARE(TMXDocument::documentForStore(document.store()), &document);
            QCOMPARE(document.existingTMXheader()->value(u"creationid").toString(), QStringLiteral("now"));
            QTRY_VERIFY(!watched); // the store before goes on a later turn
        } else {
            QCOMPARE(textOf(document.allTUs().first(), QStringLiteral("en")), QStringLiteral("edited"));
            QCOMPARE(alerts.requests.first().message, QStringLiteral("The document could not be reverted to the file \"doc.tmx\"."));
            QVERIFY(alerts.requests.first().informativeText.contains(QStringLiteral("keeps its content")));
        }
    }

    // The failure is told inside the reader's error report, which has not returned when the
    // document hears of the end: a new read can start there, and the old reader goes later.
    void aReadStartedWhereAFailedOneEnds()
    {
        const QString broken = writeFile(dir(), QStringLiteral("broken.tmx"), tmx(2).left(200));
        const QString whole = writeFile(dir(), QStringLiteral("whole.tmx"), tmx(4));
        AlertRecorder alerts;
        TMXDocument document;
        QList<ReadOutcome> outcomes;
        // Runs at the end of both reads, but starts a new one at the first end only; without the
        // count it would open the file again and again.
        connect(&document, &TMXDocument::importFinished, this, [&](TMXDocument::ReadKind, ReadOutcome outcome) {
            outcomes << outcome;
            if (outcomes.size() == 1)
                QVERIFY(document.openTMXFromURL(whole));
        });
        QVERIFY(document.openTMXFromURL(broken));
        QTRY_COMPARE(outcomes.size(), 2);
        QCOMPARE(outcomes, (QList<ReadOutcome>{ReadOutcome::Failed, ReadOutcome::Read}));
        QCOMPARE(document.filePath(), whole);
        // The alert belongs to the broken file; the read started from within its report adds none.
        QCOMPARE(alerts.requests.size(), 1);
        QTest::qWait(50);
        QCOMPARE(outcomes.size(), 2); // the broken file's end report went nowhere
    }

    // Closing while reading stops the reader and every timer: nothing reaches the freed document.
    void closingWhileReading()
    {
        // A long file, so that the reader still has work to do when the document goes away.
        const QString path = writeFile(dir(), QStringLiteral("big.tmx"), tmx(20000));
        AlertRecorder alerts;
        QPointer<TMXDocument> document = new TMXDocument;
        bool wasImporting = false;
        onFirstUnits(*document, [&] {
            wasImporting = document->isImporting();
            // The callback runs inside a call made by the document's reading, so the object must
            // outlive it; deleteLater() frees it on return to the event loop.
            document->deleteLater();
        });
        QVERIFY(document->openTMXFromURL(path));
        QTRY_VERIFY(!document);
        QVERIFY(wasImporting);
        // Longer than either of the two delays, so a sheet or progress timer that had survived the
        // document would fire during this wait.
        QTest::qWait(TMXDocument::ImportSheetDelay + TMXDocument::ImportProgressInterval);
        QVERIFY(alerts.requests.isEmpty());
    }

    // The writing steps that fail, and how.
    void failedWrites_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("reason");
        const std::pair<Failure, QString> failures[] = {{Failure::ReadOnlyFolder, QStringLiteral("Permission denied")},
                                                        {Failure::VanishedFolder, QStringLiteral("No such file or directory")}};
        // Two failures with three steps each make six rows, each expecting the system's own reason
        // in the error.
        for (const auto &[failure, reason] : failures) {
            const char *where = failure == Failure::ReadOnlyFolder ? "read-only folder" : "vanished folder";
            QTest::addRow("save, %s", where) << int(Step::SaveAs) << int(failure) << reason;
            QTest::addRow("export TMX, %s", where) << int(Step::ExportTMX) << int(failure) << reason;
            QTest::addRow("export text, %s", where) << int(Step::ExportText) << int(failure) << reason;
        }
    }

    // A write that fails leaves the old file as it was, says why, and leaves the document modified.
    void failedWrites()
    {
        QFETCH(int, step);
        QFETCH(int, failure);
        QFETCH(QString, reason);
        QDir folder = dir();
        QVERIFY(folder.mkdir(QStringLiteral("out")));
        QVERIFY(folder.cd(QStringLiteral("out")));
        const QString path = writeFile(folder, QStringLiteral("doc.tmx"), tmx(2));
        TMXDocument document;
        // The folder is spoilt after this read, so the document holds its units and its path when
        // the write fails.
        QVERIFY(openWhole(document, path));
        editFirstUnit(document, QStringLiteral("edited"));
        const QByteArray old = contentOf(path);
        if (Failure(failure) == Failure::ReadOnlyFolder) {
            // Read and execute stay, so the old file can still be listed and opened. The file
            // itself keeps its permissions: the write fails because it needs to create a file in
            // the folder, not because doc.tmx is locked.
            QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
            // For root, permissions do not hold, the write would succeed and the test would prove
            // nothing.
            if (QFileInfo(folder.path()).isWritable())
                QSKIP("the folder stays writable here (root)");
        } else {
            QVERIFY(folder.removeRecursively());
        }
        QString error;
        bool written = true;
        switch (Step(step)) {
        case Step::SaveAs: written = document.saveDocument(&error); break;
        case Step::ExportTMX: written = document.saveTMXToURL(path, document.allTUs(), &error); break;
        case Step::ExportText: written = document.exportTabbedText(path, document.allTUs(), &error); break;
        default: break;
        }
        QVERIFY(!written);
        QVERIFY2(error.contains(reason), qPrintable(error));
        // The message has to name the file as well as the reason.
        QVERIFY2(error.contains(path), qPrintable(error));
        // For a folder that has vanished, reading the path gives empty bytes, which also shows
        // that the write did not create the folder again.
        QCOMPARE(contentOf(path), Failure(failure) == Failure::ReadOnlyFolder ? old : QByteArray());
        QVERIFY(document.isModified());
        QCOMPARE(document.filePath(), path);
        if (Failure(failure) == Failure::ReadOnlyFolder)
            QCOMPARE(folder.entryList(QDir::Files), QStringList{"doc.tmx"}); // no temporary file left
    }

    // Saving writes every unit in index order, whatever the order of the store, under the
    // document's header with this program as its tool; the document's own header keeps its values.
    void saveAndExports()
    {
        const QString path = writeFile(dir(), QStringLiteral("doc.tmx"), tmx(3));
        TMXDocument document;
        QVERIFY(openWhole(document, path));
        QList<TMXModelObject_TU *> units = document.allTUs();
        // Unit 1 gets index 2 and unit 3 gets index 0, while unit 2 keeps 1. The records stay
        // where they are in the store; the indexes alone change.
        document.store()->renumber({units[0], units[2]}, {2, 0}); // 3, 2, 1
        QVERIFY(document.isModified());

        const QString saved = dir().filePath(QStringLiteral("saved.tmx"));
        // Created after the renumbering, so the one signal it counts is the change back to
        // unmodified that the save makes.
        QSignalSpy modified(&document, &TMXDocument::modifiedChanged);
        QVERIFY(document.saveDocumentAs(saved));
        QCOMPARE(document.filePath(), saved);
        QVERIFY(!document.isModified());
        QCOMPARE(modified.size(), 1);
        QCOMPARE(tuidsInFile(saved), (QStringList{"3", "2", "1"}));
        const QByteArray bytes = contentOf(saved);
        // The tool's name and version go into the written header only: the line after next finds
        // the document's header still with the "t" of the file it was read from.
        QVERIFY(bytes.contains("creationtool=\"Tarvel\" creationtoolversion=\"1.2.3\""));
        QCOMPARE(document.existingTMXheader()->value(u"creationtool").toString(), QStringLiteral("t"));

        // Saving keeps the undo stack, so the renumbering can still be undone. The state it
        // returns to is no longer the saved one.
        document.undoManager()->undo(); // back to the file's order: modified again
        QVERIFY(document.isModified());
        QVERIFY(document.saveDocument());
        QCOMPARE(tuidsInFile(saved), (QStringList{"1", "2", "3"}));

        const QString selection = dir().filePath(QStringLiteral("selection.tmx"));
        units = document.allTUs();
        // The units are passed as 3, 1 but written as 1, 3: a TMX export goes by index, not by the
        // order of the list.
        QVERIFY(document.saveTMXToURL(selection, {units[2], units[0]}));
        QCOMPARE(tuidsInFile(selection), (QStringList{"1", "3"}));
        const QString text = dir().filePath(QStringLiteral("shown.txt"));
        QVERIFY(document.exportTabbedText(text, {units[2], units[0]}));
        // The text export does keep the order it is given, 3 before 1. A row of language codes
        // comes first, tabs separate the columns, and no line break follows the last row.
        QCOMPARE(contentOf(text), QByteArray("DE\tEN\nZiel 3\tSource 3\nZiel 1\tSource 1"));
        QCOMPARE(document.filePath(), saved); // exports change nothing here
        QVERIFY(!document.isModified());
    }

    void untitledSaveNeedsAName()
    {
        TMXDocument document;
        QString error;
        // Without a path there is nowhere to write, so the save fails with a message instead of
        // choosing a name.
        QVERIFY(!document.saveDocument(&error));
        QVERIFY(!error.isEmpty());
        const QString path = dir().filePath(QStringLiteral("new.tmx"));
        QVERIFY(document.saveDocumentAs(path));
        // An empty list also means the file loaded without error, since an error would be returned
        // as one entry.
        QCOMPARE(tuidsInFile(path), QStringList()); // a header and an empty body
        QVERIFY(contentOf(path).contains("<body/>") || contentOf(path).contains("<body></body>"));
    }

    void newHeader_data()
    {
        QTest::addColumn<bool>("on");
        QTest::newRow("settings on") << true;
        QTest::newRow("settings off") << false;
    }

    // A header made on first use takes what the settings ask, and is no undo step.
    void newHeader()
    {
        QFETCH(bool, on);
        // The settings are shared by the whole process, so the values set here are put back to
        // their factory state at the end.
        Settings &settings = Settings::shared();
        const QStringList keys{"createDoc_SetCreator", "createDoc_SetCreationTool", "createDoc_SetCreationToolVersion",
                               "createDoc_SetCreationDate"};
        for (const QString &key : keys)
            settings.setValue(key, on);
        // Set in both rows: when the settings are off, the name must stay out of the header even
        // though there is one.
        settings.setValue(QStringLiteral("creationid"), QStringLiteral("me"));
        TMXDocument document;
        // The first call creates the header and reads the settings at that moment, so they have to
        // be in place before it; the next call returns the same record.
        TMXModelObject_Header *header = document.TMXheader();
        QCOMPARE(document.TMXheader(), header);
        QCOMPARE(header->value(u"creationid").toString(), on ? QStringLiteral("me") : QString());
        QCOMPARE(header->value(u"creationtool").toString(), on ? QStringLiteral("Tarvel") : QString());
        QCOMPARE(header->value(u"creationtoolversion").toString(), on ? QStringLiteral("1.2.3") : QString());
        QCOMPARE(header->value(u"creationdate").isValid(), on);
        QCOMPARE(header->document(), &document);
        QVERIFY(!document.undoManager()->canUndo());
        for (const QString &key : keys)
            settings.resetToFactoryValue(key);
        settings.resetToFactoryValue(QStringLiteral("creationid"));
    }

    void setTMXheaderLeavesOneHeader()
    {
        TMXDocument document;
        RecordStore &store = *document.store();
        auto *kept = store.insertNewHeader();
        auto *other = store.insertNewHeader();
        TMXModelObject_TU *tu = store.insertNewTU();
        // The unit starts under the header that is about to go, so finding it under the kept one
        // shows that it was moved.
        tu->setValue(u"parent", QVariant::fromValue<TMXModelObject *>(other));
        document.setTMXheader(kept);
        // Setting the same header again must change nothing, in particular not remove it as one of
        // the others.
        document.setTMXheader(kept);
        RecordStore stranger;
        // A header from another store is ignored: kept is still the only one afterwards.
        document.setTMXheader(stranger.insertNewHeader());
        QCOMPARE(store.fetch(store.model().header()), RecordStore::RecordList{kept});
        QCOMPARE(tu->header(), kept);
        // Removing the other header must not take along the unit that belonged to it.
        QCOMPARE(store.count(store.model().tu()), 1);
    }

    void renumberingAfterAnInsertion_data()
    {
        QTest::addColumn<qint64>("at");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("at the start") << qint64(0) << QStringList{"new1", "new2", "1", "2", "3"};
        QTest::newRow("in the middle") << qint64(1) << QStringList{"1", "new1", "new2", "2", "3"};
        // 3 is one past the last index, 2, so no existing unit has to move.
        QTest::newRow("at the end") << qint64(3) << QStringList{"1", "2", "3", "new1", "new2"};
    }

    // Units pasted at an index are numbered from it, the others after them, in one undo step.
    void renumberingAfterAnInsertion()
    {
        QFETCH(qint64, at);
        QFETCH(QStringList, order);
        TMXDocument document;
        QVERIFY(openWhole(document, writeFile(dir(), QStringLiteral("doc.tmx"), tmx(3))));
        RecordStore &store = *document.store();
        QList<TMXModelObject_TU *> inserted;
        for (const char *id : {"new1", "new2"}) {
            TMXModelObject_TU *tu = store.insertNewTU();
            tu->setPrimitiveValue(u"tuid", QString::fromLatin1(id));
            // For at = 1 the indexes are now 0, 1, 2 for the old units and 1, 1 for the new ones.
            // The call has to settle the ties in favour of the new units and number all five from
            // 0 to 4.
            tu->setIndex(at); // as a paste leaves them: at the index, among the others
            inserted << tu;
        }
        // Forgets the insertions, so the one undo step left to take back is the renumbering.
        document.undoManager()->removeAllActions();
        QSignalSpy insertedSpy(&document, &TMXDocument::unitsInserted);
        document.undoManager()->beginUndoGrouping();
        document.adjustSortingIndexesAfterInsertionOfTus(inserted, at);
        document.undoManager()->endUndoGrouping();
        const QList<TMXModelObject_TU *> units = document.allTUs();
        QCOMPARE(tuidsOf(units), order);
        for (qsizetype i = 0; i < units.size(); ++i)
            QCOMPARE(units[i]->index(), i);
        // One signal for the whole paste, not one for each unit.
        QCOMPARE(insertedSpy.size(), 1);
        document.undoManager()->undo();
        QCOMPARE(inserted.first()->index(), at);
    }

    // Language changes in another document's store restart nothing here; a sender that is no
    // unit of this store, even one whose store is gone, is never read.
    void languageChangesOfItsOwnStoreOnly()
    {
        const QString path = writeFile(dir(), QStringLiteral("doc.tmx"), tmx(2));
        TMXDocument mine;
        QVERIFY(openWhole(mine, path));
        auto other = std::make_unique<TMXDocument>();
        QVERIFY(openWhole(*other, path));
        QSignalSpy mineChanged(&mine, &TMXDocument::uniqueLanguagesChanged);
        QSignalSpy otherChanged(other.get(), &TMXDocument::uniqueLanguagesChanged);

        // Changes the first unit alone. The second still has its German variant, so French joins
        // the list and German stays in it.
        other->allTUs().first()->tuvForLanguage(QStringLiteral("de"))->setValue(u"xml__lang", QStringLiteral("fr"));
        // The list is computed again after a delay, not inside the change, hence a timeout of
        // three times that delay.
        QTRY_COMPARE_WITH_TIMEOUT(otherChanged.size(), 1, 3 * TMXDocument::LanguageListDelay);
        QCOMPARE(otherChanged.first().first().toStringList(),
                 (QStringList{"English (EN)", "French (FR)", "German (DE)"}));

        // Languages that changed unheard: a recomputation here would show them.
        mine.allTUs().first()->tuvForLanguage(QStringLiteral("de"))->setPrimitiveValue(u"xml__lang", QStringLiteral("es"));
        NotificationQueue &queue = NotificationQueue::defaultQueue();
        const QString name = UnitTracking::tuLanguagesChangedNotificationName();
        // Sent in the name of a unit that is destroyed before the queue delivers it, so the
        // document must compare the sender with its own units without following the pointer.
        queue.enqueue({name, other->allTUs().first(), {}});
        // Kept from being merged with the notice before it, which has the same name, so that both
        // the stale and the null sender are delivered.
        queue.enqueue({name, nullptr, {}}, NotificationQueue::Coalescing::None);
        other.reset(); // the first sender is gone with its store before it is heard
        QTest::qWait(TMXDocument::LanguageListDelay + 300);
        // A recomputation would have found the Spanish variant set above and sent a changed list,
        // so silence shows that neither notice was taken as its own.
        QCOMPARE(mineChanged.size(), 0);

        // This change goes through setValue() and is heard. The first unit now has English and
        // Italian, the second English and German, so Spanish never appears in a signal.
        mine.allTUs().first()->tuvForLanguage(QStringLiteral("es"))->setValue(u"xml__lang", QStringLiteral("it"));
        QTRY_COMPARE_WITH_TIMEOUT(mineChanged.size(), 1, 3 * TMXDocument::LanguageListDelay);
        QCOMPARE(mineChanged.first().first().toStringList(), (QStringList{"English (EN)", "German (DE)", "Italian (IT)"}));
    }

    // Records find their document through their store, and name themselves as it asks.
    void recordsFindTheirDocument()
    {
        TMXDocument document;
        QVERIFY(openWhole(document, writeFile(dir(), QStringLiteral("doc.tmx"), tmx(1))));
        RecordStore agentStore;
        QObject agent;
        // Any QObject can be named as the owner of a store, which lets a store without a
        // TMXDocument answer the same lookup.
        TMXDocument::setGlobalStoreOwner(&agent, &agentStore);
        QCOMPARE(TMXDocument::documentForStore(document.store()), &document);
        QCOMPARE(TMXDocument::documentForStore(&agentStore), &agent);
        RecordStore stranger;
        // A store that nobody has claimed gives null, not some other document.
        QCOMPARE(TMXDocument::documentForStore(&stranger), nullptr);
        TMXModelObject_TU *tu = document.allTUs().first();
        QCOMPARE(tu->header()->document(), &document);
        // The display mode belongs to the document, yet the unit answers by it: it has to get from
        // its store to the document to know which name to give.
        document.setTuDisplayMode(2);
        QCOMPARE(tu->displayName(), QStringLiteral("TU 1"));
        document.setTuDisplayMode(1);
        QCOMPARE(tu->displayName(), QStringLiteral("Ziel 1"));
        // The registration is static and would outlast this test, while agent and agentStore are
        // locals that end with it.
        TMXDocument::setGlobalStoreOwner(nullptr, nullptr);
    }
};

TARVEL_TEST_CLASS(tst_TMXDocument)

#include "tst_TMXDocument.moc"
