#include "ImportOwner.h"

#include <store/TMXModelObject_TU.h>
#include <store/TMX_EventBasedXMLParser.h>

#include <QDir>
#include <QFile>
#include <QTest>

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
            QSKIP("the shared corpus is not beside the project");
        for (const QByteArray &line : expected.readAll().split('\n')) {
            const QList<QByteArray> cells = line.split('\t');
            if (line.startsWith('#') || cells.size() < 4)
                continue;
            const QString name = QString::fromUtf8(cells[0]);
            QTest::newRow(qPrintable(name)) << QStringLiteral(TARVEL_CORPUS_DIR "/") + name << (cells[1] == "1")
                                            << cells[2].toInt() << cells[3].toInt();
        }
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
