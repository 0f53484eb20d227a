#include <TestRunner.h>

#include "DocumentFixtures.h"

#include <document/TMXAsyncWordCounter.h>
#include <foundation/Predicate.h>
#include <foundation/UndoManager.h>
#include <store/RecordListController.h>
#include <text/TMXLanguageCodeTransformer.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QTemporaryDir>

#include <memory>

using namespace DocumentFixtures;

Q_DECLARE_METATYPE(WordCounts)

namespace {
using Variant = std::pair<QByteArray, QByteArray>; // language code, segment as the file holds it
using Unit = QList<Variant>;

QByteArray tmxOf(const QList<Unit> &units)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tmx version=\"1.4\">\n<header creationtool=\"t\" "
                      "creationtoolversion=\"1\" segtype=\"sentence\" o-tmf=\"none\" adminlang=\"en\" srclang=\"en\" "
                      "datatype=\"plaintext\"/>\n<body>\n";
    for (const Unit &unit : units) {
        text += "<tu>";
        for (const auto &[code, segment] : unit)
            text += "<tuv xml:lang=\"" + code + "\"><seg>" + segment + "</seg></tuv>";
        text += "</tu>\n";
    }
    return text + "</body>\n</tmx>\n";
}

QString displayName(const QString &code)
{
    return TMXLanguageCodeTransformer::languageCodeToDisplayName(code, false, false);
}

// The totals of `tmx(count)`, worked out from its texts: "Source N" and "Ziel N" are two words
// each (the number is a word), of 7 and 5 characters and the digits of N.
WordCounts countsOfNumberedUnits(int count, int first = 1)
{
    WordCounts counts;
    for (int i = first; i < first + count; ++i) {
        const qint64 digits = QByteArray::number(i).size();
        counts.sourceWords += 2;
        counts.targetWords += 2;
        counts.words += 4;
        counts.characters += 7 + digits + 5 + digits;
    }
    return counts;
}

// `count` units of long texts, which take the counter a while: `wordsPerVariant` words of four
// letters each way.
QByteArray longUnits(int count, int wordsPerVariant)
{
    QList<Unit> units;
    const QByteArray english = QByteArray("word ").repeated(wordsPerVariant).trimmed();
    const QByteArray german = QByteArray("Wort ").repeated(wordsPerVariant).trimmed();
    for (int i = 0; i < count; ++i)
        units.append({{"en", english}, {"de", german}});
    return tmxOf(units);
}

WordCounts countsOfLongUnits(int count, int wordsPerVariant)
{
    const qint64 characters = 5 * wordsPerVariant - 1;
    return {qint64(count) * wordsPerVariant, qint64(count) * wordsPerVariant, 2 * qint64(count) * wordsPerVariant,
            2 * qint64(count) * characters};
}

bool waitForCount(const TMXAsyncWordCounter &counter)
{
    QElapsedTimer clock;
    clock.start();
    while (counter.isCounting() && clock.elapsed() < 30000)
        QTest::qWait(5);
    return !counter.isCounting();
}

QString describe(const WordCounts &c)
{
    return QStringLiteral("source %1, target %2, words %3, characters %4")
        .arg(c.sourceWords)
        .arg(c.targetWords)
        .arg(c.words)
        .arg(c.characters);
}
} // namespace

namespace QTest {
template<>
char *toString(const WordCounts &counts)
{
    return QTest::toString(describe(counts));
}
} // namespace QTest

/*
 * The background count of a document's words and characters: running words by the text
 * layer's word splitting, the source, target and displayed totals, edits counted by their
 * units alone, runs that keep late sums out, and a count that stops with its document.
 */
class tst_TMXAsyncWordCounter : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    int m_files = 0;

    std::unique_ptr<TMXDocument> open(const QByteArray &tmx)
    {
        auto document = std::make_unique<TMXDocument>();
        const QString path = writeFile(QDir(m_dir.path()), QStringLiteral("count-%1.tmx").arg(++m_files), tmx);
        if (!openWhole(*document, path))
            qFatal("cannot read the fixture %s", qPrintable(path));
        return document;
    }

    static TMXModelObject_TU *unitAt(TMXDocument &document, qsizetype index) { return document.allTUs().at(index); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void wordRule_data()
    {
        QTest::addColumn<QByteArray>("segment");
        QTest::addColumn<qint64>("words");
        QTest::addColumn<qint64>("characters");
        QTest::newRow("repeated words each count") << QByteArray("the the the") << qint64(3) << qint64(11);
        QTest::newRow("numbers are words") << QByteArray("2009 was good, 3.5 %") << qint64(4) << qint64(20);
        QTest::newRow("punctuation and spaces are no words") << QByteArray("Hello,  world! -- ...") << qint64(2) << qint64(21);
        QTest::newRow("inline markup is neither words nor characters")
            << QByteArray("Press <bpt i=\"1\">&lt;b&gt;</bpt>Save<ept i=\"1\">&lt;/b&gt;</ept> now") << qint64(3) << qint64(14);
        QTest::newRow("an escaped character is one") << QByteArray("Q&amp;A") << qint64(2) << qint64(3);
        QTest::newRow("empty") << QByteArray() << qint64(0) << qint64(0);
    }

    // One source variant of the given text: its running words and characters.
    void wordRule()
    {
        QFETCH(QByteArray, segment);
        QFETCH(qint64, words);
        QFETCH(qint64, characters);
        const std::unique_ptr<TMXDocument> document = open(tmxOf({{{"en", segment}, {"de", ""}}}));
        document->setSourceLanguage(displayName(QStringLiteral("en")));
        document->setTargetLanguage(displayName(QStringLiteral("de")));
        TMXAsyncWordCounter *counter = TMXAsyncWordCounter::of(document.get());
        QVERIFY(waitForCount(*counter));
        QCOMPARE(counter->fileCounts(), (WordCounts{words, 0, words, characters}));
        QCOMPARE(counter->displayedCounts(), counter->fileCounts());
    }

    // A unit without a target variant adds nothing to the target words but its words to the
    // others; other languages count in the totals only; choosing another target counts anew.
    void languagesAndTotals()
    {
        const std::unique_ptr<TMXDocument> document = open(tmxOf({
            {{"en", "one two"}, {"de", "eins zwei drei"}, {"fr", "un"}},
            {{"en", "alone here"}},
            {{"de", "nur Ziel"}, {"fr", "seulement la cible"}},
        }));
        document->setSourceLanguage(displayName(QStringLiteral("en")));
        document->setTargetLanguage(displayName(QStringLiteral("de")));
        TMXAsyncWordCounter *counter = TMXAsyncWordCounter::of(document.get());
        QVERIFY(waitForCount(*counter));
        const qint64 characters = 7 + 14 + 2 + 10 + 8 + 18;
        QCOMPARE(counter->fileCounts(), (WordCounts{4, 5, 13, characters}));

        document->setTargetLanguage(displayName(QStringLiteral("fr")));
        QVERIFY(counter->isCounting());
        QVERIFY(waitForCount(*counter));
        QCOMPARE(counter->fileCounts(), (WordCounts{4, 4, 13, characters}));
    }

    // The displayed totals are those of the units the list arranges, and follow its filter.
    void displayedUnitsFollowTheFilter()
    {
        const std::unique_ptr<TMXDocument> document = open(tmx(30));
        RecordListController units(document->store(), document->store()->model().tu());
        TMXAsyncWordCounter *counter = TMXAsyncWordCounter::of(document.get());
        counter->setDisplayedUnits(&units);
        QVERIFY(waitForCount(*counter));
        QCOMPARE(counter->displayedCounts(), countsOfNumberedUnits(30));

        // "Source 1", "Source 10" to "Source 19"
        units.setFilterPredicate(Predicate::compare(QStringLiteral("sourceLanguageText"),
                                                    Predicate::StringOperator::BeginsWith, QStringLiteral("Source 1")));
        QCOMPARE(units.arrangedObjects().size(), 11);
        QVERIFY(waitForCount(*counter));
        WordCounts expected = countsOfNumberedUnits(1);
        expected += countsOfNumberedUnits(10, 10);
        QCOMPARE(counter->displayedCounts(), expected);
        QCOMPARE(counter->fileCounts(), countsOfNumberedUnits(30));

        units.setFilterPredicate({});
        QVERIFY(waitForCount(*counter));
        QCOMPARE(counter->displayedCounts(), countsOfNumberedUnits(30));
    }

    // An edit counts its unit again, and the totals move by the difference; deleting a unit
    // and undoing each step bring the totals back.
    void editsRecountOnlyTheirUnits()
    {
        const std::unique_ptr<TMXDocument> document = open(tmx(2000));
        RecordListController units(document->store(), document->store()->model().tu());
        TMXAsyncWordCounter *counter = TMXAsyncWordCounter::of(document.get());
        counter->setDisplayedUnits(&units);
        QVERIFY(waitForCount(*counter));
        const WordCounts full = countsOfNumberedUnits(2000);
        QCOMPARE(counter->fileCounts(), full);
        const qint64 countedAtFirst = counter->unitsCounted();
        QCOMPARE(countedAtFirst, 2000);

        TMXModelObject_TU *tu = unitAt(*document, 4); // "Source 5" / "Ziel 5"
        UndoManager *undo = document->undoManager();
        undo->beginUndoGrouping();
        tu->setTargetLanguageText(QStringLiteral("Ziel fünf und sechs"));
        undo->endUndoGrouping();
        QVERIFY(counter->isCounting());
        QVERIFY(waitForCount(*counter));
        WordCounts edited = full;
        edited.targetWords += 2;
        edited.words += 2;
        edited.characters += 19 - 6;
        QCOMPARE(counter->fileCounts(), edited);
        QCOMPARE(counter->displayedCounts(), edited);
        QCOMPARE(counter->unitsCounted(), countedAtFirst + 1);

        undo->beginUndoGrouping();
        document->store()->deleteRecord(tu);
        undo->endUndoGrouping();
        QVERIFY(waitForCount(*counter));
        WordCounts withoutUnit = full;
        withoutUnit -= countsOfNumberedUnits(1, 5);
        QCOMPARE(counter->fileCounts(), withoutUnit);
        QCOMPARE(counter->displayedCounts(), withoutUnit);

        undo->undo();
        QVERIFY(waitForCount(*counter));
        QCOMPARE(counter->fileCounts(), edited);
        undo->undo();
        QVERIFY(waitForCount(*counter));
        QCOMPARE(counter->fileCounts(), full);
        QCOMPARE(counter->displayedCounts(), full);
        QVERIFY(counter->unitsCounted() < countedAtFirst + 10);
    }

    // Edits and deletions while a full count runs end in the totals of what the units hold.
    void editsDuringACount()
    {
        const std::unique_ptr<TMXDocument> document = open(longUnits(10000, 100));
        const QList<TMXModelObject_TU *> units = document->allTUs();
        TMXAsyncWordCounter *counter = TMXAsyncWordCounter::of(document.get());
        QSignalSpy changed(counter, &TMXAsyncWordCounter::countsChanged);
        QVERIFY(changed.wait(10000));
        QVERIFY(counter->isCounting());
        UndoManager *undo = document->undoManager();
        undo->beginUndoGrouping();
        for (qsizetype i = 0; i < 50; ++i)
            units.at(i * 200)->setTargetLanguageText(QStringLiteral("kurz"));
        for (qsizetype i = 0; i < 10; ++i)
            document->store()->deleteRecord(units.at(i * 200 + 100));
        undo->endUndoGrouping();
        QVERIFY(waitForCount(*counter));

        WordCounts expected = countsOfLongUnits(10000 - 10, 100);
        expected.targetWords -= 50 * 99;
        expected.words -= 50 * 99;
        expected.characters -= 50 * (499 - 4);
        QCOMPARE(counter->fileCounts(), expected);
    }

    // Counting anew while a count runs starts from 0 and ends with the totals of one count,
    // never with sums of the stopped one.
    void newRunKeepsLateSumsOut()
    {
        const std::unique_ptr<TMXDocument> document = open(longUnits(10000, 100));
        const WordCounts full = countsOfLongUnits(10000, 100);
        TMXAsyncWordCounter *counter = TMXAsyncWordCounter::of(document.get());
        for (int restart = 0; restart < 3; ++restart) {
            QSignalSpy changed(counter, &TMXAsyncWordCounter::countsChanged);
            QVERIFY(changed.wait(10000)); // the run is under way
            QThread::msleep(120);         // and sends totals that wait in the queue
            QList<WordCounts> seen;
            const auto connection = connect(counter, &TMXAsyncWordCounter::countsChanged, this,
                                            [&] { seen << counter->fileCounts(); });
            counter->recount();
            QVERIFY(waitForCount(*counter));
            disconnect(connection);
            QCOMPARE(counter->fileCounts(), full);
            QVERIFY(!seen.isEmpty());
            QCOMPARE(seen.first(), WordCounts{}); // from 0 again
            for (qsizetype i = 1; i < seen.size(); ++i) { // they only grow, up to one count's
                QVERIFY2(seen[i].words >= seen[i - 1].words, qPrintable(describe(seen[i])));
                QVERIFY2(seen[i].words <= full.words && seen[i].characters <= full.characters, qPrintable(describe(seen[i])));
            }
            counter->recount();
        }
        QVERIFY(waitForCount(*counter));
        QCOMPARE(counter->fileCounts(), full);
    }

    // The totals come by time: never more than one hand-over in 50 ms (two for the ends).
    void handsOverByTime()
    {
        const std::unique_ptr<TMXDocument> document = open(longUnits(10000, 100));
        QElapsedTimer clock;
        clock.start();
        TMXAsyncWordCounter *counter = TMXAsyncWordCounter::of(document.get());
        QSignalSpy changed(counter, &TMXAsyncWordCounter::countsChanged);
        QVERIFY(waitForCount(*counter));
        const qint64 elapsed = clock.elapsed();
        QCOMPARE(counter->fileCounts(), countsOfLongUnits(10000, 100));
        QVERIFY(changed.size() >= 2); // it grows
        QVERIFY2(changed.size() <= elapsed / 50 + 2,
                 qPrintable(QStringLiteral("%1 hand-overs in %2 ms").arg(changed.size()).arg(elapsed)));
    }

    void closingStopsTheCount_data()
    {
        QTest::addColumn<bool>("afterFirstTotals");
        QTest::newRow("while its texts are copied") << false;
        QTest::newRow("while its thread counts") << true;
    }

    // Deleting the document while it is counted takes the counter with it; nothing of the
    // count arrives afterwards.
    void closingStopsTheCount()
    {
        QFETCH(bool, afterFirstTotals);
        std::unique_ptr<TMXDocument> document = open(longUnits(10000, 100));
        QPointer<TMXAsyncWordCounter> counter = TMXAsyncWordCounter::of(document.get());
        if (afterFirstTotals) {
            QSignalSpy changed(counter.data(), &TMXAsyncWordCounter::countsChanged);
            QVERIFY(changed.wait(10000));
        } else {
            QTest::qWait(1); // a slice or two
        }
        QVERIFY(counter->isCounting());
        document.reset();
        QVERIFY(counter.isNull());
        QTest::qWait(150); // what the thread might have sent would be delivered now
    }

    // A revert counts the new store; the old one's units are forgotten.
    void revertCountsTheNewStore()
    {
        const QString path = writeFile(QDir(m_dir.path()), QStringLiteral("revert.tmx"), tmx(300));
        TMXDocument document;
        QVERIFY(openWhole(document, path));
        TMXAsyncWordCounter *counter = TMXAsyncWordCounter::of(&document);
        QVERIFY(waitForCount(*counter));
        writeFile(QDir(m_dir.path()), QStringLiteral("revert.tmx"), tmx(301));
        QVERIFY(document.revertToContentsOfURL(path));
        QCOMPARE(waitForRead(document), TMXDocument::ReadOutcome::Read);
        QVERIFY(waitForCount(*counter));
        QCOMPARE(counter->fileCounts(), countsOfNumberedUnits(301));
        QCOMPARE(counter->displayedCounts(), countsOfNumberedUnits(301));
    }

    void emptyDocument()
    {
        TMXDocument document;
        TMXAsyncWordCounter *counter = TMXAsyncWordCounter::of(&document);
        QCOMPARE(TMXAsyncWordCounter::of(&document), counter);
        QVERIFY(waitForCount(*counter));
        QCOMPARE(counter->fileCounts(), WordCounts{});
        QCOMPARE(counter->unitsCounted(), 0);
    }
};

TARVEL_TEST_CLASS(tst_TMXAsyncWordCounter)
#include "tst_TMXAsyncWordCounter.moc"
