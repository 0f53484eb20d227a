#include "ImportOwner.h"
#include "SegmentElements.h"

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
} // namespace

// The real-world files of the shared corpus: every well-formed one reads whole, every
// malformed one says where it broke and keeps the units before the break.
class tst_TMXCorpus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsEveryFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("wellFormed");
        QTest::addColumn<int>("units");
        QTest::addColumn<int>("variants");
        QFile expected(QStringLiteral(TARVEL_CORPUS_DIR "/expected.tsv"));
        if (!expected.open(QIODevice::ReadOnly))
            QSKIP("no shared TMX corpus in " TARVEL_CORPUS_DIR " (its expected.tsv is missing)");
        for (const QByteArray &line : expected.readAll().split('\n')) {
            const QList<QByteArray> cells = line.split('\t');
            if (line.startsWith('#') || cells.size() < 4)
                continue;
            const QString name = QString::fromUtf8(cells[0]);
            QTest::newRow(qPrintable(name)) << QStringLiteral(TARVEL_CORPUS_DIR "/") + name << (cells[1] == "1")
                                            << cells[2].toInt() << cells[3].toInt();
        }
    }

    void roundTripsEveryWellFormedFile_data()
    {
        readsEveryFile_data();
    }

    // Read, written and read again: the same units, variants, texts, notes and props, and the
    // same inline elements in every segment.
    void roundTripsEveryWellFormedFile()
    {
        QFETCH(QString, path);
        QFETCH(bool, wellFormed);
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
        QCOMPARE(owner.store.count(owner.store.model().tu()), units);
        if (wellFormed) {
            QVERIFY2(owner.errors.isEmpty(), qPrintable(owner.errors.value(0).description()));
            QVERIFY(owner.ended);
            QCOMPARE(owner.store.count(owner.store.model().tuv()), variants);
        } else {
            QCOMPARE(owner.errors.size(), 1);
            QVERIFY(owner.errors.first().line > 0);
            QVERIFY(!owner.ended);
        }
    }
};

std::unique_ptr<QObject> makeTMXCorpusTest()
{
    return std::make_unique<tst_TMXCorpus>();
}

#include "tst_TMXCorpus.moc"
