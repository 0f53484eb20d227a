#include "ImportOwner.h"
#include <TestRunner.h>

#include <store/LanguageCodes_p.h>
#include <store/TMXLoad.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMX_EventBasedXMLParser.h>
#include <store/TMX_SimpleEventBasedXMLParser.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// All that a read leaves: what the owner heard, where it broke, and what it stored, in order.
struct Outcome
{
    QStringList events;
    QStringList errors; // code, line, column and text
    QList<qsizetype> handOvers; // units in the store at each hand-over
    QVariantMap header;
    QList<QVariantMap> units;
    QString status;

    bool operator==(const Outcome &) const = default;
};

char *toString(const Outcome &o)
{
    return qstrdup(qPrintable(QStringLiteral("%1 | %2 | %3 units, %4 hand-overs | %5")
                                  .arg(o.events.join(u' '), o.errors.join(u"; "))
                                  .arg(o.units.size())
                                  .arg(o.handOvers.size())
                                  .arg(o.status)));
}

Outcome read(QByteArrayView bytes, int threads, qint64 partSize, bool simple = false)
{
    ImportOwner owner;
    Outcome o;
    {
        const QStringList paths{QStringLiteral("memory.tmx")};
        const auto reader = simple ? std::unique_ptr<TMX_EventBasedXMLParser>(new TMX_SimpleEventBasedXMLParser(&owner, paths, 0))
                                   : std::make_unique<TMX_EventBasedXMLParser>(&owner, paths, 0);
        reader->setReadThreads(threads);
        reader->setPartSize(partSize);
        reader->parseBytes(bytes);
        QCoreApplication::sendPostedEvents(); // the end reports
        o.status = reader->statusMessage();
        if (reader->unitsStored() != owner.records.count(owner.records.model().tu()))
            o.status += QStringLiteral(" (units stored miscounted)");
    }
    o.events = owner.events;
    for (const TMXParseError &e : std::as_const(owner.errors))
        o.errors << QStringLiteral("%1 %2:%3 %4").arg(e.code).arg(e.line).arg(e.column).arg(e.reason);
    o.handOvers = owner.unitsAtHandOver;
    if (!owner.headers.isEmpty())
        o.header = owner.headers.first()->dictionaryRepresentation();
    for (const TMXModelObject_TU *unit : TMXModelObject::unitsInStore(owner.records))
        o.units << unit->dictionaryRepresentation();
    return o;
}

// A memory whose body holds what a cut between units must not fall into: comments and CDATA
// sections with lines that look like unit starts, units on one line and over many, inline
// tags, entities, text beyond ASCII, units inside other elements.
QByteArray generatedMemory(quint32 seed, int unitCount, const QByteArray &doctype = {}, bool crlf = false)
{
    QRandomGenerator random(seed);
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + doctype
        + "<tmx version=\"1.4\">\n<header creationtool=\"gen\" srclang=\"en\" datatype=\"plaintext\" segtype=\"sentence\""
          " adminlang=\"en\" o-tmf=\"x\" creationtoolversion=\"1\">\n  <prop type=\"x-kind\">test</prop>\n</header>\n<body>\n";
    static const char *const words[] = {"file", "Datei", "fichier", "ファイル", "R&amp;D", "&lt;none&gt;", "größe", "naïve", "&#x1F600;"};
    const auto sentence = [&] {
        QByteArray s;
        for (int w = 0, n = 1 + random.bounded(6); w < n; ++w)
            s += QByteArray(words[random.bounded(int(std::size(words)))]) + ' ';
        return s;
    };
    for (int i = 0; i < unitCount; ++i) {
        const int shape = random.bounded(12);
        if (shape == 0)
            out += "  <!-- a comment\n  <tu tuid=\"fake\">\n-->\n";
        QByteArray unit = "  <tu tuid=\"" + QByteArray::number(i) + "\" creationdate=\"20200101T000000Z\">\n";
        if (shape == 1)
            unit += "    <note>a note\n  over two lines</note>\n";
        unit += "    <prop type=\"x-n\">" + QByteArray::number(random.bounded(100)) + "</prop>\n";
        for (const char *lang : {"en", "de", "fr"}) {
            QByteArray seg = sentence();
            if (shape == 2)
                seg += "<bpt i=\"1\">&lt;b&gt;</bpt>bold<ept i=\"1\">&lt;/b&gt;</ept><ph x=\"2\"/>";
            if (shape == 3)
                seg += "<![CDATA[ raw\n<tu tuid=\"cdata\">\n]]>";
            unit += "    <tuv xml:lang=\"" + QByteArray(lang) + "\"><seg>" + seg + "</seg></tuv>\n";
        }
        unit += "  </tu>\n";
        if (shape == 4)
            unit.replace('\n', ' ').append('\n'); // the whole unit on one line
        if (shape == 5)
            unit = "  <group>\n" + unit + "  </group>\n"; // a unit inside another element
        out += unit;
    }
    out += "</body>\n</tmx>\n";
    if (crlf)
        out.replace("\n", "\r\n");
    return out;
}

// A copy of the document cut short, or with a piece replaced by bytes that break it.
QByteArray damaged(const QByteArray &document, QRandomGenerator &random)
{
    const qsizetype at = random.bounded(qsizetype(document.size()));
    static const char *const breaks[] = {"<", "&", "</tu>", "<tu>", "<!--", "\xC3", "]]>"};
    switch (random.bounded(3)) {
    case 0:
        return document.first(at);
    case 1:
        return document.first(at) + breaks[random.bounded(int(std::size(breaks)))] + document.sliced(at);
    default:
        return document.first(at) + document.sliced(std::min(document.size(), at + random.bounded(1, 200)));
    }
}
} // namespace

// A body read in parts on several threads stores what one thread stores: the same units in
// the same order, in the same hand-overs, with the same errors at the same places.
class tst_TMXParallelRead : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsTheCorpusAsOneThreadDoes_data()
    {
        QTest::addColumn<QString>("path");
        QDirIterator files(QStringLiteral(TARVEL_CORPUS_DIR), {QStringLiteral("*.tmx")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QTest::newRow(qPrintable(path.mid(qsizetype(sizeof TARVEL_CORPUS_DIR)))) << path;
        }
        if (files.path().isEmpty() || !QFile::exists(QStringLiteral(TARVEL_CORPUS_DIR "/expected.tsv")))
            QSKIP("no shared TMX corpus in " TARVEL_CORPUS_DIR);
    }

    void readsTheCorpusAsOneThreadDoes()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray document = file.readAll();
        for (const bool simple : {false, true}) {
            const Outcome one = read(document, 1, 0, simple);
            // Small files in many small parts, large ones in some dozens.
            for (const qint64 partSize : {std::max<qint64>(64, document.size() / 64), std::max<qint64>(1000, document.size() / 7)})
                QCOMPARE(read(document, 4, partSize, simple), one);
        }
    }

    void readsGeneratedMemoriesAsOneThreadDoes_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::newRow("plain") << generatedMemory(1, 400);
        QTest::newRow("CR LF") << generatedMemory(2, 400, {}, true);
        QTest::newRow("outside DTD") << generatedMemory(3, 400, "<!DOCTYPE tmx SYSTEM \"tmx14.dtd\">\n");
        QTest::newRow("inside DTD") << generatedMemory(4, 400, "<!DOCTYPE tmx [ <!ENTITY e \"x\"> ]>\n");
        QByteArray latin1 = generatedMemory(5, 200);
        latin1.replace("encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\"");
        QTest::newRow("Latin-1") << latin1;
        QTest::newRow("entity in a part") << generatedMemory(6, 400).replace("tuid=\"123\"", "tuid=\"&undeclared;\"");
    }

    void readsGeneratedMemoriesAsOneThreadDoes()
    {
        QFETCH(QByteArray, document);
        const Outcome one = read(document, 1, 0);
        QVERIFY(!one.units.isEmpty());
        for (const qint64 partSize : {100, 3000, 20000})
            QCOMPARE(read(document, 4, partSize), one);
        QCOMPARE(read(document, 3, 3000, true), read(document, 1, 0, true));
    }

    // Cut short or broken at random places: the same error at the same line and column, and
    // the same units kept before it.
    void readsDamagedMemoriesAsOneThreadDoes_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed = 1; seed <= 8; ++seed)
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }

    void readsDamagedMemoriesAsOneThreadDoes()
    {
        QFETCH(quint32, seed);
        const QByteArray document = generatedMemory(seed, 300, {}, seed % 4 == 0);
        QRandomGenerator random(seed);
        for (int cut = 0; cut < 25; ++cut) {
            const QByteArray broken = damaged(document, random);
            const Outcome one = read(broken, 1, 0);
            const Outcome parts = read(broken, 4, 1 + random.bounded(4000));
            if (!(parts == one))
                QCOMPARE(toString(parts), toString(one)); // says what differs
            QCOMPARE(parts, one);
        }
    }

    // Codes the store cannot keep refuse the file after the same hand-over, at the same place.
    void refusesLanguageCodesWhereOneThreadDoes_data()
    {
        QTest::addColumn<int>("unitsBefore");
        QTest::newRow("in a part") << 1234;
        QTest::newRow("in the tail") << 2950;
    }

    void refusesLanguageCodesWhereOneThreadDoes()
    {
        QFETCH(int, unitsBefore);
        QByteArray document = generatedMemory(11, 3000);
        const QByteArray unit = "  <tu tuid=\"" + QByteArray::number(unitsBefore) + "\"";
        const qsizetype at = document.indexOf(unit);
        QVERIFY(at > 0);
        document.insert(at, "  <tu><tuv xml:lang=\"x-unseen-parts\"><seg>t</seg></tuv></tu>\n");
        const uint32_t capacity = LanguageCodes::capacity();
        LanguageCodes::setCapacity(0); // no new code fits; those of the memory are kept already
        const auto restore = qScopeGuard([capacity] { LanguageCodes::setCapacity(capacity); });
        const QRegularExpression warning(QStringLiteral("too many distinct language codes"));
        QTest::ignoreMessage(QtWarningMsg, warning);
        const Outcome one = read(document, 1, 0);
        QCOMPARE(one.errors.size(), 1);
        QVERIFY2(one.errors.first().startsWith(QString::number(TMXParseError::TooManyLanguageCodes)), qPrintable(one.errors.first()));
        for (const qint64 partSize : {700, 20000}) {
            QTest::ignoreMessage(QtWarningMsg, warning);
            QCOMPARE(read(document, 4, partSize), one);
        }
    }

    // Stopped by its owner, the read stops in parts where it stops on one thread.
    void stopsWhereOneThreadStops()
    {
        const QByteArray document = generatedMemory(9, 3000);
        const auto stopped = [&](int threads) {
            ImportOwner owner;
            owner.stopAfterUnits = 1000;
            TMX_EventBasedXMLParser reader(&owner, {QStringLiteral("memory.tmx")}, 0);
            reader.setReadThreads(threads);
            reader.setPartSize(5000);
            reader.parseBytes(document);
            QCoreApplication::sendPostedEvents();
            return std::pair(owner.events, owner.unitsAtHandOver);
        };
        const auto one = stopped(1);
        QCOMPARE(one.first, (QStringList{"started", "header"}));
        QCOMPARE(stopped(4), one);
    }

    // From a file, with the default part size, through the blocking load.
    void loadsAFileInParts()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("large.tmx"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray document = generatedMemory(10, 24000);
        QVERIFY(document.size() > 3 * TMX_EventBasedXMLParser::DefaultPartSize);
        file.write(document);
        file.close();
        const auto load = [&](int threads) {
            TMX_EventBasedXMLParser::setDefaultReadThreads(threads);
            RecordStore store;
            store.setUndoManager(nullptr);
            const TMXLoadResult result = TMXLoad::loadFile(store, path);
            TMX_EventBasedXMLParser::setDefaultReadThreads(0);
            QList<QVariantMap> units;
            for (const TMXModelObject_TU *unit : TMXModelObject::unitsInStore(store))
                units << unit->dictionaryRepresentation();
            return std::pair(result.hasError, units);
        };
        const auto one = load(1);
        QCOMPARE(one.first, false);
        QCOMPARE(one.second.size(), 24000);
        QCOMPARE(load(4), one);
    }
};

TARVEL_TEST_CLASS(tst_TMXParallelRead)
#include "tst_TMXParallelRead.moc"
