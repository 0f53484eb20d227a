#include "ImportOwner.h"
#include "SegmentElements.h"
#include <TestRunner.h>

#include <store/TMXLoad.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXWriter.h>
#include <store/TMX_EventBasedXMLParser.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {
QList<TMXModelObject_TU *> unitsInOrder(const RecordStore &store)
{
    QList<TMXModelObject_TU *> units;
    for (TMXModelObject *r : store.fetch(store.model().tu(), {}, {SortDescriptor(QStringLiteral("index"))}))
        units << static_cast<TMXModelObject_TU *>(r);
    return units;
}

QStringList segmentElementsOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("unreadable")};
    return segmentElements(&file);
}

QVariantMap withoutReplacedAttributes(QVariantMap header)
{
    for (const char *name : {"creationtool", "creationtoolversion", "creationdate"})
        header.remove(QString::fromLatin1(name));
    return header;
}

// Every seg element of a file as it stands there, byte for byte.
QList<QByteArray> rawSegments(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {"unreadable"};
    const QByteArray bytes = file.readAll();
    QList<QByteArray> segments;
    for (qsizetype at = bytes.indexOf("<seg"); at >= 0; at = bytes.indexOf("<seg", at + 1)) {
        const qsizetype end = bytes.indexOf("</seg>", at);
        segments << bytes.mid(at, end < 0 ? -1 : end + 6 - at);
    }
    return segments;
}
} // namespace

// The real-world files of the shared corpus: every well-formed one reads whole, every
// malformed one says where it broke and keeps the units before the break.
class tst_TMXCorpus : public QObject
{
    Q_OBJECT
private:
    static void addColumns()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("wellFormed");
        QTest::addColumn<int>("units");
        QTest::addColumn<int>("variants");
        QTest::addColumn<bool>("canonicalSegments");
    }

    // False when the corpus is not there.
    static bool addCorpusRows()
    {
        QFile expected(QStringLiteral(TARVEL_CORPUS_DIR "/expected.tsv"));
        if (!expected.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray &line : expected.readAll().split('\n')) {
            const QList<QByteArray> cells = line.split('\t');
            if (line.startsWith('#') || cells.size() < 4)
                continue;
            const QString name = QString::fromUtf8(cells[0]);
            QTest::newRow(qPrintable(name)) << QStringLiteral(TARVEL_CORPUS_DIR "/") + name << (cells[1] == "1")
                                            << cells[2].toInt() << cells[3].toInt() << false;
        }
        return true;
    }

private Q_SLOTS:
    void readsEveryFile_data()
    {
        addColumns();
        if (!addCorpusRows())
            QSKIP("no shared TMX corpus in " TARVEL_CORPUS_DIR " (its expected.tsv is missing)");
    }

    void roundTripsEveryWellFormedFile_data()
    {
        addColumns();
        // Escaped text that looks like inline elements beside real ones (nested hi, sub in bpt,
        // empty ph, attributes), its segments written as the writer writes them.
        QTest::newRow("inline-markup.tmx") << QStringLiteral(TEST_DATA_DIR "/inline-markup.tmx") << true << 5 << 6 << true;
        addCorpusRows();
    }

    // Read, written and read again: the same units, variants, texts, notes and props, the
    // same inline elements in every segment and the same tags in its text; a file whose
    // segments are in the writer's form gets them back byte for byte.
    void roundTripsEveryWellFormedFile()
    {
        QFETCH(QString, path);
        QFETCH(bool, wellFormed);
        QFETCH(bool, canonicalSegments);
        if (!wellFormed)
            return;
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("copy.tmx"));
        RecordStore original;
        original.setUndoManager(nullptr);
        const TMXLoadResult first = TMXLoad::loadFile(original, path);
        QVERIFY(!first.hasError);
        const QList<TMXModelObject_TU *> units = unitsInOrder(original);
        QString error;
        QVERIFY2(TMXWriter::writeFile(copy, *first.header, units, &error), qPrintable(error));

        RecordStore again;
        again.setUndoManager(nullptr);
        const TMXLoadResult second = TMXLoad::loadFile(again, copy);
        QVERIFY2(!second.hasError, qPrintable(second.error.description()));
        QCOMPARE(withoutReplacedAttributes(second.header->dictionaryRepresentation()),
                 withoutReplacedAttributes(first.header->dictionaryRepresentation()));
        const QList<TMXModelObject_TU *> reread = unitsInOrder(again);
        QCOMPARE(reread.size(), units.size());
        for (qsizetype i = 0; i < units.size(); ++i)
            QCOMPARE(reread.at(i)->dictionaryRepresentation(), units.at(i)->dictionaryRepresentation());
        QCOMPARE(segmentElementsOf(copy), segmentElementsOf(path));
        if (canonicalSegments)
            QCOMPARE(rawSegments(copy), rawSegments(path));
    }

    void readsEveryFile()
    {
        QFETCH(QString, path);
        QFETCH(bool, wellFormed);
        QFETCH(int, units);
        QFETCH(int, variants);
        ImportOwner owner;
        {
            TMX_EventBasedXMLParser reader(&owner, {path}, 0);
            reader.start();
            QVERIFY(QTest::qWaitFor([&] { return reader.isFinished(); }, 60000));
            QCoreApplication::processEvents();
        }
        QCOMPARE(owner.records.count(owner.records.model().tu()), units);
        if (wellFormed) {
            QVERIFY2(owner.errors.isEmpty(), qPrintable(owner.errors.value(0).description()));
            QVERIFY(owner.ended);
            QCOMPARE(owner.records.count(owner.records.model().tuv()), variants);
        } else {
            QCOMPARE(owner.errors.size(), 1);
            QVERIFY(owner.errors.first().line > 0);
            QVERIFY(owner.ended); // the end report follows the error
        }
    }
};

TARVEL_TEST_CLASS(tst_TMXCorpus)

#include "tst_TMXCorpus.moc"
