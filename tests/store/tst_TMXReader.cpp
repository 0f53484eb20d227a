#include "ImportOwner.h"
#include "SegmentTags.h"

#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>
#include <store/TMX_EventBasedXMLParser.h>
#include <store/TMX_SimpleEventBasedXMLParser.h>

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

namespace {
QByteArray tmx(const QByteArray &body, const QByteArray &header = "<header srclang=\"en\" creationtool=\"Test\"/>")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tmx version=\"1.4\">" + header + "<body>" + body + "</body></tmx>\n";
}

QByteArray units(int count)
{
    QByteArray body;
    for (int i = 0; i < count; ++i)
        body += "<tu tuid=\"" + QByteArray::number(i) + "\"><tuv xml:lang=\"en\"><seg>unit " + QByteArray::number(i)
            + "</seg></tuv><tuv xml:lang=\"de\"><seg>Einheit</seg></tuv></tu>\n";
    return body;
}

QList<TMXModelObject_TU *> unitsOf(RecordStore &store)
{
    QList<TMXModelObject_TU *> result;
    for (TMXModelObject *r : store.fetch(store.model().tu(), {}, {SortDescriptor(QStringLiteral("tuid"))}))
        result << static_cast<TMXModelObject_TU *>(r);
    return result;
}
} // namespace

class tst_TMXReader : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write a test file");
        f.write(bytes);
        return path;
    }

    // Runs a reader to its end and drains what it queued for the main thread.
    template<typename Reader = TMX_EventBasedXMLParser>
    std::unique_ptr<Reader> run(ImportOwner &owner, const QStringList &paths, qint64 startIndex = 0)
    {
        auto reader = std::make_unique<Reader>(&owner, paths, startIndex);
        reader->start();
        if (!QTest::qWaitFor([&] { return reader->isFinished(); }, 20000))
            qFatal("the reader did not finish");
        QCoreApplication::processEvents();
        return reader;
    }

private Q_SLOTS:
    void batchesStatusAndReports()
    {
        ImportOwner owner;
        const auto reader = run(owner, {write(QStringLiteral("250.tmx"), tmx(units(250)))});
        QCOMPARE(reader->chunkSize(), 100);
        // The store is asked once for the header and once per batch: 100, 100, then the last 50.
        QCOMPARE(owner.unitsAtHandOver, (QList<qsizetype>{0, 0, 100, 200}));
        QCOMPARE(owner.store.count(owner.store.model().tu()), 250);
        QCOMPARE(owner.events, (QStringList{"started", "header", "endedDocument", "ended"}));
        QCOMPARE(reader->statusMessage(), QStringLiteral("Fetching 250 units"));
        const QList<TMXModelObject_TU *> tus = unitsOf(owner.store);
        QCOMPARE(tus.first()->header(), owner.headers.first());
        QCOMPARE(owner.headers.first()->filePath(), reader->filePath());
        QCOMPARE(owner.headers.first()->value(u"srclang").toString(), QStringLiteral("en"));
    }

    void statusNamesTheBatchBeingRead()
    {
        ImportOwner owner;
        QStringList seen;
        TMX_EventBasedXMLParser *readerPtr = nullptr;
        // Read the status while the reader waits for a hand-over.
        QObject::connect(&owner.store, &RecordStore::recordDidChange, &owner.store, [&](TMXModelObject *, const QString &key) {
            if (key == u"parent" && readerPtr && !seen.contains(readerPtr->statusMessage()))
                seen << readerPtr->statusMessage();
        });
        TMX_EventBasedXMLParser reader(&owner, {write(QStringLiteral("250s.tmx"), tmx(units(250)))}, 0);
        readerPtr = &reader;
        reader.start();
        QVERIFY(QTest::qWaitFor([&] { return reader.isFinished(); }, 20000));
        QCoreApplication::processEvents();
        // The last batch goes over without waiting, when the reader may already say it is done.
        QCOMPARE(seen.first(2), (QStringList{"Importing unit 0-100", "Importing unit 100-200"}));
    }

    void segmentsKeepInlineTagsAsText_data()
    {
        QTest::addColumn<QByteArray>("seg");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tags"); // the text with its recorded tags in brackets
        QTest::newRow("paired tags") << QByteArray(R"(Click <bpt i="1">&lt;b&gt;</bpt>here<ept i="1">&lt;/b&gt;</ept>)")
                                     << R"(Click <bpt i="1"><b></bpt>here<ept i="1"></b></ept>)"
                                     << R"(Click [<bpt i="1">]<b>[</bpt>]here[<ept i="1">]</b>[</ept>])";
        QTest::newRow("empty element") << QByteArray(R"(a <ph x="1"/> b)") << R"(a <ph x="1"></ph> b)"
                                       << R"(a [<ph x="1">][</ph>] b)";
        QTest::newRow("no attributes") << QByteArray("<ph/>") << "<ph ></ph>" << "[<ph >][</ph>]";
        QTest::newRow("case of inline tags kept") << QByteArray("<Hi>x</Hi>") << "<Hi >x</Hi>" << "[<Hi >]x[</Hi>]";
        QTest::newRow("escaped text") << QByteArray("if x &lt; 10 &amp; y") << "if x < 10 & y" << "if x < 10 & y";
        QTest::newRow("escaped look-alike beside an element")
            << QByteArray(R"(&lt;hi x="1"&gt;a&lt;/hi&gt; <hi x="1">a</hi>)") << R"(<hi x="1">a</hi> <hi x="1">a</hi>)"
            << R"(<hi x="1">a</hi> [<hi x="1">]a[</hi>])";
        QTest::newRow("attribute values as meant")
            << QByteArray("<ph x=\"&quot;a&amp;b&lt;&#10;\"/>") << "<ph x=\"\"a&b<\n\"></ph>" << "[<ph x=\"\"a&b<\n\">][</ph>]";
        QTest::newRow("tags after characters of two and four bytes")
            << QByteArray("\xC3\xA9<ph/>\xF0\x9F\x98\x80<hi>\xE6\x97\xA5</hi>")
            << QStringLiteral("\u00E9<ph ></ph>\U0001F600<hi >\u65E5</hi>")
            << QStringLiteral("\u00E9[<ph >][</ph>]\U0001F600[<hi >]\u65E5[</hi>]");
        QTest::newRow("CDATA") << QByteArray("<![CDATA[a<b]]>") << "a<b" << "a<b";
        QTest::newRow("outside the BMP") << QByteArray("\xF0\x9F\x98\x80") << QString::fromUcs4(U"\U0001F600")
                                         << QString::fromUcs4(U"\U0001F600");
        QTest::newRow("leading U+FEFF is text") << QByteArray("\xEF\xBB\xBFWort") << QStringLiteral("\uFEFFWort")
                                                << QStringLiteral("\uFEFFWort");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("") << QStringLiteral("");
    }

    // Both readers record which runs of the text are the inline elements' tags.
    void segmentsKeepInlineTagsAsText()
    {
        QFETCH(QByteArray, seg);
        QFETCH(QString, text);
        QFETCH(QString, tags);
        const QString path = write(QStringLiteral("inline.tmx"), tmx("<tu><tuv xml:lang=\"en\"><seg>" + seg + "</seg></tuv></tu>"));
        ImportOwner owner;
        run(owner, {path});
        QVERIFY(owner.errors.isEmpty());
        const TMXModelObject_TUV *tuv = unitsOf(owner.store).first()->tuvs().first();
        QCOMPARE(tuv->segValue(), text);
        QVERIFY(!tuv->segValue().isNull()); // a segment that is there is never a missing one
        QVERIFY(tuv->segTagsKnown());
        QCOMPARE(marked(tuv->segText()), tags);
        ImportOwner agent;
        run<TMX_SimpleEventBasedXMLParser>(agent, {path});
        QCOMPARE(marked(unitsOf(agent.store).first()->tuvs().first()->segText()), tags);
    }

    void namesInAnyCaseAndOldLanguageAttribute()
    {
        ImportOwner owner;
        run(owner, {write(QStringLiteral("case.tmx"),
                          tmx("<TU tuid=\"1\">stray text<Tuv lang=\"de-DE\"><SEG>Haus</SEG></Tuv>more<tuv xml:lang=\"en\"><seg>house</seg></tuv></TU>"))});
        const TMXModelObject_TU *tu = unitsOf(owner.store).first();
        QCOMPARE(tu->tuvs().size(), 2);
        QCOMPARE(tu->tuvs().at(0)->xml__lang(), QStringLiteral("de-DE"));
        QCOMPARE(tu->tuvs().at(0)->segValue(), QStringLiteral("Haus"));
        QCOMPARE(tu->tuvs().at(1)->index(), 1);
        QCOMPARE(tu->value(u"tuid").toString(), QStringLiteral("1"));
    }

    void fullAndSimpleReaders()
    {
        const QByteArray body = R"(<tu tuid="7" usagecount="12" creationdate="20080115T143000Z" changedate="2008-01-15">
              <note>Checked</note><prop type="x-domain">Legal</prop>
              <tuv xml:lang="en"><note>on the variant</note><seg>contract</seg></tuv></tu>)";
        const QString path = write(QStringLiteral("attributes.tmx"), tmx(body, "<header><note>header note</note></header>"));

        ImportOwner full;
        run(full, {path}, 10);
        TMXModelObject_TU *tu = unitsOf(full.store).first();
        QCOMPARE(tu->value(u"usagecount").toLongLong(), 12);
        QCOMPARE(tu->value(u"creationdate").toDateTime(), QDateTime(QDate(2008, 1, 15), QTime(14, 30), Qt::UTC));
        QVERIFY(!tu->value(u"changedate").isValid()); // not in the TMX form: no date
        QCOMPARE(tu->index(), 10);
        QCOMPARE(tu->valueForKeyPath(u"notes.nodeValue").toList(), QVariantList{QStringLiteral("Checked")});
        QCOMPARE(tu->valueForKeyPath(u"props.type").toList(), QVariantList{QStringLiteral("x-domain")});
        QCOMPARE(tu->tuvs().first()->valueForKeyPath(u"notes.nodeValue").toList(), QVariantList{QStringLiteral("on the variant")});
        QCOMPARE(full.headers.first()->valueForKeyPath(u"notes.nodeValue").toList(), QVariantList{QStringLiteral("header note")});

        ImportOwner simple;
        run<TMX_SimpleEventBasedXMLParser>(simple, {path}, 10);
        tu = unitsOf(simple.store).first();
        QVERIFY(!tu->value(u"usagecount").isValid());
        QVERIFY(!tu->value(u"creationdate").isValid());
        QCOMPARE(tu->index(), 0);
        QVERIFY(tu->records(u"notes").isEmpty());
        QVERIFY(tu->records(u"props").isEmpty());
        QCOMPARE(tu->value(u"tuid").toString(), QStringLiteral("7"));
        QCOMPARE(tu->tuvs().first()->segValue(), QStringLiteral("contract"));
        QCOMPARE(simple.store.count(simple.store.model().note()), 0);
    }

    void errorKeepsTheUnitsReadBefore()
    {
        ImportOwner owner;
        QByteArray broken = tmx(units(120));
        broken.chop(QByteArray("</body></tmx>\n").size());
        broken += "<tu><tuv xml:lang=\"en\"><seg>never closed</tuv></tu></body></tmx>";
        run(owner, {write(QStringLiteral("broken.tmx"), broken)});
        QCOMPARE(owner.store.count(owner.store.model().tu()), 120);
        QCOMPARE(owner.unitsAtHandOver, (QList<qsizetype>{0, 0, 100}));
        QCOMPARE(owner.events, (QStringList{"started", "header", "error"})); // no end reports
        const TMXParseError &error = owner.errors.first();
        QCOMPARE(error.line, 122);
        QVERIFY2(error.description().contains(QStringLiteral("broken.tmx:122:")), qPrintable(error.description()));
        QVERIFY2(error.description().contains(QStringLiteral("mismatched tag")), qPrintable(error.description()));
    }

    void missingFileIsAnError()
    {
        ImportOwner owner;
        run(owner, {m_dir.filePath(QStringLiteral("nowhere.tmx"))});
        QCOMPARE(owner.errors.size(), 1);
        QCOMPARE(owner.errors.first().code, TMXParseError::FileError);
        const QString description = owner.errors.first().description();
        QVERIFY2(description.startsWith(QStringLiteral("cannot open ") + m_dir.filePath(QStringLiteral("nowhere.tmx")) + QStringLiteral(": ")),
                 qPrintable(description));
        QVERIFY(!owner.ended);
    }

    void stopDropsTheRest()
    {
        ImportOwner owner;
        owner.stopAfterUnits = 100; // asked at the second hand-over
        run(owner, {write(QStringLiteral("stop.tmx"), tmx(units(450)))});
        QCOMPARE(owner.store.count(owner.store.model().tu()), 200);
        QVERIFY(owner.errors.isEmpty()); // the reader's own stop is not an error
        QVERIFY(!owner.ended);
    }

    void deletingAReaderMidwayIsSafe()
    {
        ImportOwner owner;
        auto reader = std::make_unique<TMX_EventBasedXMLParser>(&owner, QStringList{write(QStringLiteral("many.tmx"), tmx(units(3000)))}, 0);
        reader->start();
        QTRY_VERIFY(owner.store.count(owner.store.model().tu()) > 0); // it is reading
        reader.reset(); // waits for its thread, which gives up
        const qsizetype units = owner.store.count(owner.store.model().tu());
        QCoreApplication::processEvents();
        QTest::qWait(20);
        QCOMPARE(owner.store.count(owner.store.model().tu()), units); // nothing arrives afterwards
        QVERIFY(!owner.ended);
    }

    void utf16WithByteOrderMark()
    {
        const QByteArray utf8 = "<?xml version=\"1.0\"?>\n<tmx version=\"1.4\"><header/><body><tu><tuv xml:lang=\"fr\"><seg>Fenêtre</seg></tuv></tu></body></tmx>";
        QByteArray utf16("\xFF\xFE");
        const QString text = QString::fromUtf8(utf8);
        utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        ImportOwner owner;
        run(owner, {write(QStringLiteral("utf16.tmx"), utf16)});
        QVERIFY(owner.errors.isEmpty());
        QCOMPARE(unitsOf(owner.store).first()->tuvs().first()->segValue(), QStringLiteral("Fenêtre"));
    }

    void entityExpansionIsRefused()
    {
        QByteArray bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE tmx [\n<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">\n";
        for (char c = 'b'; c <= 'k'; ++c) {
            const char previous = char(c - 1);
            QByteArray refs;
            for (int i = 0; i < 10; ++i)
                refs += QByteArray("&") + previous + ";";
            bomb += QByteArray("<!ENTITY ") + c + " \"" + refs + "\">\n";
        }
        bomb += "]>\n<tmx version=\"1.4\"><header/><body><tu><tuv xml:lang=\"en\"><seg>&k;</seg></tuv></tu></body></tmx>";
        ImportOwner owner;
        run(owner, {write(QStringLiteral("bomb.tmx"), bomb)});
        QCOMPARE(owner.errors.size(), 1);
        QCOMPARE(owner.store.count(owner.store.model().tu()), 0);
    }

    void externalEntitiesAreNotResolved()
    {
        const QString secret = write(QStringLiteral("secret.txt"), "SECRET");
        const QByteArray doc = "<?xml version=\"1.0\"?>\n<!DOCTYPE tmx [<!ENTITY ext SYSTEM \"file://" + secret.toUtf8()
            + "\">]>\n<tmx version=\"1.4\"><header/><body><tu><tuv xml:lang=\"en\"><seg>x&ext;y</seg></tuv></tu></body></tmx>";
        ImportOwner owner;
        run(owner, {write(QStringLiteral("external.tmx"), doc)});
        const auto tus = unitsOf(owner.store);
        if (!tus.isEmpty())
            QVERIFY(!tus.first()->tuvs().first()->segValue().contains(QStringLiteral("SECRET")));
    }

    void severalFilesEachWithItsHeader()
    {
        ImportOwner owner;
        const QString a = write(QStringLiteral("a.tmx"), tmx(units(3), "<header srclang=\"en\"/>"));
        const QString b = write(QStringLiteral("b.tmx"), tmx(units(2), "<header srclang=\"fr\"/>"));
        run(owner, {a, b});
        QCOMPARE(owner.headers.size(), 2);
        QCOMPARE(owner.store.count(owner.store.model().tu()), 5);
        QCOMPARE(owner.events, (QStringList{"started", "header", "endedDocument", "started", "header", "endedDocument", "ended"}));
        int inSecond = 0;
        for (TMXModelObject_TU *tu : unitsOf(owner.store))
            inSecond += tu->header() == owner.headers.at(1);
        QCOMPARE(inSecond, 2);
        QCOMPARE(owner.headers.at(1)->filePath(), b);
    }

    void unitsBeforeAnyHeaderGetAnEmptyOne()
    {
        ImportOwner owner;
        run(owner, {write(QStringLiteral("noheader.tmx"), "<tmx><body>" + units(2) + "</body></tmx>")});
        QCOMPARE(owner.headers.size(), 1);
        QCOMPARE(unitsOf(owner.store).first()->header(), owner.headers.first());
    }

    void largeFilesHandOverFiveHundred_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("chunk");
        QTest::newRow("exactly the limit") << TMX_EventBasedXMLParser::LargeFileSize << 100;
        QTest::newRow("one byte more") << TMX_EventBasedXMLParser::LargeFileSize + 1 << 500;
    }

    void largeFilesHandOverFiveHundred()
    {
        QFETCH(qint64, size);
        QFETCH(int, chunk);
        QFile f(m_dir.filePath(QStringLiteral("large.tmx")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(f.resize(size));
        f.close();
        ImportOwner owner;
        QCOMPARE(TMX_EventBasedXMLParser(&owner, {f.fileName()}, 0).chunkSize(), chunk);
    }
};

std::unique_ptr<QObject> makeTMXReaderTest()
{
    return std::make_unique<tst_TMXReader>();
}

#include "tst_TMXReader.moc"
