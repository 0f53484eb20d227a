/*
 * Drives the TMX readers from end to end and compares what reaches a record store with what the
 * input held. Helpers build small documents in memory, a test writes them to a temporary folder,
 * and a reader parses them on its own thread. The reader hands batches of units to an ImportOwner
 * on the main thread, so the main thread must keep running its event loop until the reader has
 * finished. The owner collects units, headers, errors and the order of reports, which the tests
 * then check, also for readers that are stopped or deleted midway.
 */
#include "ImportOwner.h"
#include "SegmentTags.h"
#include <TestRunner.h>

#include <store/LanguageCodes_p.h>
#include <store/TMXImportRunner.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>
#include <store/TMX_EventBasedXMLParser.h>
#include <store/TMX_SimpleEventBasedXMLParser.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>

#include <algorithm>

#include <sys/stat.h>

namespace {
QByteArray tmx(const QByteArray &body, const QByteArray &header = "<header srclang=\"en\" creationtool=\"Test\"/>")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tmx version=\"1.4\">" + header + "<body>" + body + "</body></tmx>\n";
}

// Gives one unit a line, numbered from 0 in its tuid and its English text. With five-digit numbers
// a unit takes 112 bytes, so the 30050 units used below come to about 3.3 million bytes. Changing
// the text or the line breaks shifts the sizes and line numbers that tests expect.
QByteArray units(int count)
{
    QByteArray body;
    for (int i = 0; i < count; ++i)
        body += "<tu tuid=\"" + QByteArray::number(i) + "\"><tuv xml:lang=\"en\"><seg>unit " + QByteArray::number(i)
            + "</seg></tuv><tuv xml:lang=\"de\"><seg>Einheit</seg></tuv></tu>\n";
    return body;
}

constexpr qsizetype MiB = 1 << 20;
// The bounds come from the reader itself, so the oversized and the just fitting inputs below move
// along when a bound changes. The messages that tests expect spell out 4 MiB and 8 MiB and would
// have to be changed by hand.
constexpr qsizetype TextBound = TMX_EventBasedXMLParser::MaxTextSize;
constexpr qsizetype MarkupBound = TMX_EventBasedXMLParser::MaxMarkupSize;

// Has no tuid and no line break, so the unit stays on the line where it is put, and a test has to
// find it by its index rather than its tuid.
QByteArray unitWithSegment(const QByteArray &seg)
{
    return "<tu><tuv xml:lang=\"en\"><seg>" + seg + "</seg></tuv></tu>";
}

// `doctype` goes at the start of the second line, so the lines keep their numbers.
QByteArray withDoctype(QByteArray document, const QByteArray &doctype)
{
    // An empty doctype leaves the document as it was. In a document without a line break indexOf
    // gives -1, so the text would go in at position 0.
    return document.insert(document.indexOf('\n') + 1, doctype);
}

// Puts the declaration on one line without a break. The value goes in unescaped, so it must hold
// no double quote, and no percent sign or ampersand that is not meant as a reference.
QByteArray entityDeclaration(const QByteArray &value)
{
    return "<!DOCTYPE tmx [<!ENTITY big \"" + value + "\">]>";
}

// Writes each code point as four bytes, with no byte order mark of its own; a caller that wants
// one puts U+FEFF at the start of the text. The letter a, U+0061, becomes 00 00 00 61 in
// big-endian order and 61 00 00 00 in little-endian order.
QByteArray inUtf32(const QString &text, QSysInfo::Endian order)
{
    QByteArray bytes;
    for (const char32_t c : text.toUcs4()) {
        // Big-endian order shifts by 24, 16, 8 and 0 bits, little-endian order by 0, 8, 16 and 24.
        // The cast to char then keeps the lowest byte.
        for (int i = 0; i < 4; ++i)
            bytes += char(c >> (order == QSysInfo::BigEndian ? 24 - 8 * i : 8 * i));
    }
    return bytes;
}

// Sorts by tuid, so the result does not depend on the order in which the store returns its
// records. Units of several files come out mixed, because units() starts at 0 for each file. The
// pointers belong to the store and must not be used after it is gone.
QList<TMXModelObject_TU *> unitsOf(RecordStore &store)
{
    QList<TMXModelObject_TU *> result;
    // The static_cast holds because the fetch asks for the unit entity alone.
    for (TMXModelObject *r : store.fetch(store.model().tu(), {}, {SortDescriptor(QStringLiteral("tuid"))}))
        result << static_cast<TMXModelObject_TU *>(r);
    return result;
}
} // namespace

// All tests write into one temporary folder, which goes with the object. The class is declared in
// a source file, so the moc output has to be included at the end of it for the slots to be found.
class tst_TMXReader : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    // Replaces a file of the same name, which lets the rows of a data-driven test, and different
    // tests, reuse one name. The file is closed, and so flushed, when f goes out of scope, before
    // the caller starts a reader on the returned path.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        // A QVERIFY cannot be used here: on failure it returns without a value, and this method
        // has to return a path. Ending the process also keeps later checks from failing for a
        // misleading reason.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write a test file");
        f.write(bytes);
        return path;
    }

    // Runs a reader to its end and drains what it queued for the main thread.
    template<typename Reader = TMX_EventBasedXMLParser>
    std::unique_ptr<Reader> run(ImportOwner &owner, const QStringList &paths, qint64 startIndex = 0)
    {
        // The reader keeps reporting to the owner through this pointer, so the owner has to live
        // longer. Callers get this by declaring the owner first. One that ignores the result
        // destroys the reader at the end of that statement, after the queue has been drained.
        auto reader = std::make_unique<Reader>(&owner, paths, startIndex);
        reader->start();
        // Waiting has to process events, because the reader's thread stands still at each
        // hand-over until the main thread has taken it. A plain wait for the thread would block
        // both. After 20 seconds the run counts as hung.
        if (!QTest::qWaitFor([&] { return reader->isFinished(); }, 20000))
            qFatal("the reader did not finish");
        // The last reports are queued without the reader waiting for them, so they may still be in
        // the queue when isFinished() turns true. Without this call a test could miss
        // endedDocument and ended.
        QCoreApplication::processEvents();
        return reader;
    }

private Q_SLOTS:
    void batchesStatusAndReports()
    {
        ImportOwner owner;
        // 250 units fill two batches of 100 and leave a partial one, so the end of the document
        // has to flush what has been collected.
        const auto reader = run(owner, {write(QStringLiteral("250.tmx"), tmx(units(250)))});
        QCOMPARE(reader->chunkSize(), 100);
        // The store is asked once for the header and once per batch: 100, 100, then the last 50.
        QCOMPARE(owner.unitsAtHandOver, (QList<qsizetype>{0, 0, 100, 200}));
        QCOMPARE(owner.records.count(owner.records.model().tu()), 250);
        QCOMPARE(owner.events, (QStringList{"started", "header", "endedDocument", "ended"}));
        // The run is over by now, so the message gives the total. What it says during the run is
        // checked in the next test.
        QCOMPARE(reader->statusMessage(), QStringLiteral("Fetching 250 units"));
        const QList<TMXModelObject_TU *> tus = unitsOf(owner.records);
        // The unit points to the very header record the owner was told of, not to an equal copy.
        QCOMPARE(tus.first()->header(), owner.headers.first());
        QCOMPARE(owner.headers.first()->filePath(), reader->filePath());
        QCOMPARE(owner.headers.first()->value(u"srclang").toString(), QStringLiteral("en"));
    }

    void statusNamesTheBatchBeingRead()
    {
        ImportOwner owner;
        QStringList seen;
        // The connection is made before the reader exists, so the lambda goes through a pointer
        // that stays null until the reader has been built.
        TMX_EventBasedXMLParser *readerPtr = nullptr;
        // Read the status while the reader waits for a hand-over.
        QObject::connect(&owner.records, &RecordStore::recordDidChange, &owner.records, [&](TMXModelObject *, const QString &key) {
            // The signal comes many times in each batch, once for every record that changes this
            // key, so a message is noted only when it is new. That leaves one entry for each
            // batch, in the order they were read.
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

    // The bytes read, as another thread sees them during hand-overs, only grow, and at the end
    // are those of every file of the run.
    void bytesReadMoveToTheEndOfAllFiles()
    {
        ImportOwner owner;
        QList<qint64> seen;
        TMX_EventBasedXMLParser *readerPtr = nullptr;
        QObject::connect(&owner.records, &RecordStore::recordDidChange, &owner.records, [&](TMXModelObject *, const QString &key) {
            if (key == u"parent" && readerPtr)
                seen << readerPtr->bytesRead();
        });
        // The large file comes first, so the samples cover the progress within one file, and the
        // small one then shows that the count goes on from there instead of starting again at 0.
        const QString large = write(QStringLiteral("large.tmx"), tmx(units(30050)));
        const QString small = write(QStringLiteral("small.tmx"), tmx(units(250)));
        const qint64 total = QFileInfo(large).size() + QFileInfo(small).size();
        // The shift binds tighter than the comparison, so the limit is 2 MiB. The file is about
        // 3.3 million bytes long.
        QVERIFY(QFileInfo(large).size() > 2 << 20); // read in several buffers
        TMX_EventBasedXMLParser reader(&owner, {large, small}, 0);
        readerPtr = &reader;
        QCOMPARE(reader.bytesRead(), 0);
        reader.start();
        QVERIFY(QTest::qWaitFor([&] { return reader.isFinished(); }, 20000));
        QCoreApplication::processEvents();
        QVERIFY(!seen.isEmpty());
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        // The first hand-over happens before the whole file has been read, so the count really
        // moves during a file and does not jump to its size at once.
        QVERIFY(seen.first() < QFileInfo(large).size());
        QCOMPARE(reader.bytesRead(), total);
    }

    void segmentsKeepInlineTagsAsText_data()
    {
        // seg is the raw XML inside the segment, text is what the store should hold for it, and
        // tags is that text as marked() prints it.
        QTest::addColumn<QByteArray>("seg");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tags"); // the text with its recorded tags in brackets
        QTest::newRow("paired tags") << QByteArray(R"(Click <bpt i="1">&lt;b&gt;</bpt>here<ept i="1">&lt;/b&gt;</ept>)")
                                     << R"(Click <bpt i="1"><b></bpt>here<ept i="1"></b></ept>)"
                                     << R"(Click [<bpt i="1">]<b>[</bpt>]here[<ept i="1">]</b>[</ept>])";
        // The reader writes an empty element as a start and an end tag, which gives two recorded
        // runs next to each other.
        QTest::newRow("empty element") << QByteArray(R"(a <ph x="1"/> b)") << R"(a <ph x="1"></ph> b)"
                                       << R"(a [<ph x="1">][</ph>] b)";
        // A start tag is written as the name, a space and then the attributes, so the space stays
        // when there are none.
        QTest::newRow("no attributes") << QByteArray("<ph/>") << "<ph ></ph>" << "[<ph >][</ph>]";
        QTest::newRow("case of inline tags kept") << QByteArray("<Hi>x</Hi>") << "<Hi >x</Hi>" << "[<Hi >]x[</Hi>]";
        QTest::newRow("escaped text") << QByteArray("if x &lt; 10 &amp; y") << "if x < 10 & y" << "if x < 10 & y";
        // The stored text holds the same characters twice, once from escaped text and once from an
        // element. Only the recorded runs tell them apart, so a search for tag-like text could not
        // replace them.
        QTest::newRow("escaped look-alike beside an element")
            << QByteArray(R"(&lt;hi x="1"&gt;a&lt;/hi&gt; <hi x="1">a</hi>)") << R"(<hi x="1">a</hi> <hi x="1">a</hi>)"
            << R"(<hi x="1">a</hi> [<hi x="1">]a[</hi>])";
        // References in attribute values are resolved and not escaped again, so the quotes in the
        // result no longer pair up and the text cannot be parsed back as XML. A line break written
        // as a character reference stays one, where XML turns a literal one in an attribute into a
        // space.
        QTest::newRow("attribute values as meant")
            << QByteArray("<ph x=\"&quot;a&amp;b&lt;&#10;\"/>") << "<ph x=\"\"a&b<\n\"></ph>" << "[<ph x=\"\"a&b<\n\">][</ph>]";
        // The positions of tags count QString units, not the bytes of the file. The first letter
        // takes two bytes in UTF-8 but one unit, the emoji four bytes and two units, the last
        // character three bytes and one unit. A position counted in bytes or in code points would
        // put the brackets in the wrong place.
        QTest::newRow("tags after characters of two and four bytes")
            << QByteArray("\xC3\xA9<ph/>\xF0\x9F\x98\x80<hi>\xE6\x97\xA5</hi>")
            << QStringLiteral("\u00E9<ph ></ph>\U0001F600<hi >\u65E5</hi>")
            << QStringLiteral("\u00E9[<ph >][</ph>]\U0001F600[<hi >]\u65E5[</hi>]");
        QTest::newRow("CDATA") << QByteArray("<![CDATA[a<b]]>") << "a<b" << "a<b";
        QTest::newRow("outside the BMP") << QByteArray("\xF0\x9F\x98\x80") << QString::fromUcs4(U"\U0001F600")
                                         << QString::fromUcs4(U"\U0001F600");
        // The three bytes mark the encoding only at the very start of a file. Here they stand
        // inside a segment and have to stay in its text.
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
        const TMXModelObject_TUV *tuv = unitsOf(owner.records).first()->tuvs().first();
        // QCOMPARE takes a null string and an empty one as equal, so the row with an empty segment
        // needs the separate check for null that follows.
        QCOMPARE(tuv->segValue(), text);
        QVERIFY(!tuv->segValue().isNull()); // a segment that is there is never a missing one
        QVERIFY(tuv->segTagsKnown());
        QCOMPARE(marked(tuv->segText()), tags);
        // The second reader gets an owner of its own, so that the units of the two runs do not end
        // up in one store.
        ImportOwner agent;
        run<TMX_SimpleEventBasedXMLParser>(agent, {path});
        QCOMPARE(marked(unitsOf(agent.records).first()->tuvs().first()->segText()), tags);
    }

    void namesInAnyCaseAndOldLanguageAttribute()
    {
        ImportOwner owner;
        // The unit mixes upper, lower and mixed case in its element names, uses lang without the
        // xml prefix on one variant, and has loose text between the variants, which must not end
        // up in a segment.
        run(owner, {write(QStringLiteral("case.tmx"),
                          tmx("<TU tuid=\"1\">stray text<Tuv lang=\"de-DE\"><SEG>Haus</SEG></Tuv>more<tuv xml:lang=\"en\"><seg>house</seg></tuv></TU>"))});
        const TMXModelObject_TU *tu = unitsOf(owner.records).first();
        QCOMPARE(tu->tuvs().size(), 2);
        QCOMPARE(tu->tuvs().at(0)->xml__lang(), QStringLiteral("de-DE"));
        QCOMPARE(tu->tuvs().at(0)->segValue(), QStringLiteral("Haus"));
        // Variants are numbered from 0 in file order within their unit, so the second one has
        // index 1.
        QCOMPARE(tu->tuvs().at(1)->index(), 1);
        QCOMPARE(tu->value(u"tuid").toString(), QStringLiteral("1"));
    }

    void fullAndSimpleReaders()
    {
        // The two dates differ in form on purpose: the first is the compact form with time and Z
        // that TMX uses, the second is a plain calendar date.
        const QByteArray body = R"(<tu tuid="7" usagecount="12" creationdate="20080115T143000Z" changedate="2008-01-15">
              <note>Checked</note><prop type="x-domain">Legal</prop>
              <tuv xml:lang="en"><note>on the variant</note><seg>contract</seg></tuv></tu>)";
        // The three notes sit on the header, the unit and the variant, so a note attached to the
        // wrong parent shows up in the comparisons below.
        const QString path = write(QStringLiteral("attributes.tmx"), tmx(body, "<header><note>header note</note></header>"));

        ImportOwner full;
        run(full, {path}, 10);
        TMXModelObject_TU *tu = unitsOf(full.records).first();
        QCOMPARE(tu->value(u"usagecount").toLongLong(), 12);
        QCOMPARE(tu->value(u"creationdate").toDateTime(), QDateTime(QDate(2008, 1, 15), QTime(14, 30), Qt::UTC));
        QVERIFY(!tu->value(u"changedate").isValid()); // not in the TMX form: no date
        // The first unit gets the start index that was passed in, so a later import can number its
        // units after those already there.
        QCOMPARE(tu->index(), 10);
        QCOMPARE(tu->valueForKeyPath(u"notes.nodeValue").toList(), QVariantList{QStringLiteral("Checked")});
        QCOMPARE(tu->valueForKeyPath(u"props.type").toList(), QVariantList{QStringLiteral("x-domain")});
        QCOMPARE(tu->tuvs().first()->valueForKeyPath(u"notes.nodeValue").toList(), QVariantList{QStringLiteral("on the variant")});
        QCOMPARE(full.headers.first()->valueForKeyPath(u"notes.nodeValue").toList(), QVariantList{QStringLiteral("header note")});

        ImportOwner simple;
        run<TMX_SimpleEventBasedXMLParser>(simple, {path}, 10);
        tu = unitsOf(simple.records).first();
        QVERIFY(!tu->value(u"usagecount").isValid());
        QVERIFY(!tu->value(u"creationdate").isValid());
        // The same start index of 10 goes to the simple reader, which leaves the index of the unit
        // at 0.
        QCOMPARE(tu->index(), 0);
        QVERIFY(tu->records(u"notes").isEmpty());
        QVERIFY(tu->records(u"props").isEmpty());
        QCOMPARE(tu->value(u"tuid").toString(), QStringLiteral("7"));
        QCOMPARE(tu->tuvs().first()->segValue(), QStringLiteral("contract"));
        // No note record exists at all, so the notes of the header and the variant are left out as
        // well, not only those of the unit.
        QCOMPARE(simple.records.count(simple.records.model().note()), 0);
    }

    void errorKeepsTheUnitsReadBefore()
    {
        ImportOwner owner;
        QByteArray broken = tmx(units(120));
        // Takes off the closing tags that tmx() added, so the faulty unit stands inside the body,
        // on the line after the 120 good ones.
        broken.chop(QByteArray("</body></tmx>\n").size());
        broken += "<tu><tuv xml:lang=\"en\"><seg>never closed</tuv></tu></body></tmx>";
        run(owner, {write(QStringLiteral("broken.tmx"), broken)});
        QCOMPARE(owner.records.count(owner.records.model().tu()), 120);
        // The store holds 0 units when asked for the header, 0 before the first batch and 100
        // before the second. That second batch is the 20 units collected when the error came up,
        // which are handed over before the error is reported.
        QCOMPARE(owner.unitsAtHandOver, (QList<qsizetype>{0, 0, 100}));
        QCOMPARE(owner.events, (QStringList{"started", "header", "error", "ended"})); // the end follows, no file end
        const TMXParseError &error = owner.errors.first();
        QCOMPARE(error.line, 122);
        QVERIFY2(error.description().contains(QStringLiteral("broken.tmx:122:")), qPrintable(error.description()));
        // These words are Expat's own message for an end tag that does not match the open element.
        QVERIFY2(error.description().contains(QStringLiteral("mismatched tag")), qPrintable(error.description()));
    }

    void missingFileIsAnError()
    {
        ImportOwner owner;
        run(owner, {m_dir.filePath(QStringLiteral("nowhere.tmx"))});
        QCOMPARE(owner.errors.size(), 1);
        QCOMPARE(owner.errors.first().code, TMXParseError::FileError);
        const QString description = owner.errors.first().description();
        // The comparison stops after the colon, because what follows is the system's reason and
        // differs between platforms and languages.
        QVERIFY2(description.startsWith(QStringLiteral("cannot open ") + m_dir.filePath(QStringLiteral("nowhere.tmx")) + QStringLiteral(": ")),
                 qPrintable(description));
        QVERIFY(owner.ended); // an error ends the run with the end report
    }

    // A piece of a file beyond the reader's bounds is an error at its line, and the units
    // before it stay; texts count as read, after entity expansion.
    void piecesBeyondTheBoundsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("doctype");
        QTest::addColumn<QByteArray>("piece"); // after three units, on line 5
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("unitsKept");
        const QString segment = QStringLiteral("the text of a segment is longer than 4 MiB");
        const QString tuid = QStringLiteral("the value of the attribute tuid is longer than 4 MiB");
        const QString markup = QStringLiteral("a tag, comment or declaration longer than 8 MiB");
        // Five references to a 1 MiB entity give 5 MiB of text, above the bound of 4 MiB, although
        // the references themselves take only 25 bytes in the file.
        const QByteArray fiveEntities = QByteArray("&big;").repeated(5);
        const QByteArray oneMiBEntity = entityDeclaration(QByteArray(MiB, 'x'));
        QTest::newRow("segment text") << QByteArray() << unitWithSegment(QByteArray(TextBound + 1, 'x')) << segment << 5 << 3;
        QTest::newRow("segment text from entities") << oneMiBEntity << unitWithSegment(fiveEntities) << segment << 5 << 3;
        // Each empty ph element takes 5 characters in the file but 10 in the stored text, as a
        // start tag with its space and an end tag. At a bound of 4194304 that makes 419431
        // elements and 4194310 characters. The file holds only half as much, so the bound has to
        // count the text that is built.
        QTest::newRow("segment of inline tags") << QByteArray() << unitWithSegment(QByteArray("<ph/>").repeated(TextBound / 10 + 1))
                                                << segment << 5 << 3;
        // Notes and props gather their text apart from segments, so each kind has a row of its own
        // and a message that names it.
        QTest::newRow("note") << QByteArray() << "<tu><note>" + QByteArray(TextBound + 1, 'n') + "</note></tu>"
                              << QStringLiteral("the text of a note is longer than 4 MiB") << 5 << 3;
        QTest::newRow("prop") << QByteArray() << "<tu><prop type=\"x\">" + QByteArray(TextBound + 1, 'p') + "</prop></tu>"
                              << QStringLiteral("the text of a prop is longer than 4 MiB") << 5 << 3;
        QTest::newRow("attribute value") << QByteArray() << "<tu tuid=\"" + QByteArray(TextBound + 1, 'a') + "\"/>" << tuid << 5 << 3;
        QTest::newRow("attribute value from entities") << oneMiBEntity << "<tu tuid=\"" + fiveEntities + "\"/>" << tuid << 5 << 3;
        // Markup is measured where a buffer ends: these pass the bound by more than one.
        QTest::newRow("tag") << QByteArray() << "<tu tuid=\"" + QByteArray(MarkupBound + 2 * MiB, 'a') + "\"/>" << markup << 5 << 3;
        QTest::newRow("comment") << QByteArray() << "<!--" + QByteArray(MarkupBound + 2 * MiB, 'c') + "-->" << markup << 5 << 3;
        QTest::newRow("entity declaration") << entityDeclaration(QByteArray(MarkupBound + 2 * MiB, 'e')) << QByteArray()
                                            << markup << 2 << 0;
    }

    void piecesBeyondTheBoundsAreRefused()
    {
        QFETCH(QByteArray, doctype);
        QFETCH(QByteArray, piece);
        QFETCH(QString, reason);
        QFETCH(int, line);
        QFETCH(int, unitsKept);
        ImportOwner owner;
        // Two good units follow the oversized piece. The count of units kept shows that they are
        // not read and that the unit with the piece in it is not stored either.
        run(owner, {write(QStringLiteral("large.tmx"), withDoctype(tmx(units(3) + piece + units(2)), doctype))});
        QCOMPARE(owner.records.count(owner.records.model().tu()), unitsKept);
        QCOMPARE(owner.errors.size(), 1);
        QVERIFY(owner.ended);
        const TMXParseError &error = owner.errors.first();
        QCOMPARE(error.code, TMXParseError::TooLarge);
        QCOMPARE(error.reason, reason);
        QCOMPARE(error.line, line);
        QVERIFY2(error.description().startsWith(m_dir.filePath(QStringLiteral("large.tmx:%1:").arg(line))),
                 qPrintable(error.description()));
    }

    void piecesAtTheBoundsAreRead_data()
    {
        QTest::addColumn<QByteArray>("piece");
        QTest::addColumn<QString>("keyPath"); // of the unit after the first three
        QTest::addColumn<qsizetype>("length");
        QTest::newRow("segment text") << unitWithSegment(QByteArray(TextBound, 'x')) << "tuvs.segValue" << TextBound;
        QTest::newRow("attribute value") << "<tu tuid=\"" + QByteArray(TextBound, 'a') + "\"/>" << "tuid" << TextBound;
        // The opening and closing marks of a comment take 4 + 3 characters, so with the 7 taken
        // off the whole comment is exactly as long as the bound. The unit behind it shows that
        // reading goes on; its tuid has 5 characters.
        QTest::newRow("comment") << "<!--" + QByteArray(MarkupBound - 7, 'c') + "--><tu tuid=\"after\"/>" << "tuid" << qsizetype(5);
    }

    void piecesAtTheBoundsAreRead()
    {
        QFETCH(QByteArray, piece);
        QFETCH(QString, keyPath);
        QFETCH(qsizetype, length);
        ImportOwner owner;
        // No unit follows the piece, so its unit is the fourth and last one in the store.
        run(owner, {write(QStringLiteral("bounds.tmx"), tmx(units(3) + piece))});
        // value(0) gives a default error when the list is empty, which first() must not be asked
        // for. The message can be built even when the check passes.
        QVERIFY2(owner.errors.isEmpty(), qPrintable(owner.errors.value(0).description()));
        QVERIFY(owner.ended);
        // Sorting by index puts the units in file order. The tuid would not do, because the unit
        // in the segment row has none.
        const auto tus = owner.records.fetch(owner.records.model().tu(), {}, {SortDescriptor(QStringLiteral("index"))});
        QCOMPARE(tus.size(), 4);
        const QVariant value = tus.last()->valueForKeyPath(keyPath);
        // A path through the variants gives a list with one value for each variant, while a plain
        // attribute gives the value itself.
        const QString text = value.typeId() == QMetaType::QVariantList ? value.toList().first().toString() : value.toString();
        QCOMPARE(text.size(), length);
    }

    // Opening a named pipe waits for a writer; what is no regular file is refused before that.
    void whatIsNotARegularFileIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << QStringLiteral("a named pipe");
        QTest::newRow("folder") << QStringLiteral("a folder");
    }

    void whatIsNotARegularFileIsRefused()
    {
        QFETCH(QString, kind);
        const QString path = m_dir.filePath(QStringLiteral("not-a-file.tmx"));
        // The row before leaves a pipe or a folder under the same name. Of these two calls one
        // fails without harm, depending on what is there; mkfifo and mkdir both fail on a name
        // that is taken.
        QFile::remove(path);
        QDir().rmdir(path);
        if (kind == u"a named pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QDir().mkdir(path));
        // Both readers have to refuse the path. One that tried to open the pipe would hang, and
        // run() would end the process after its 20 seconds.
        for (const bool simple : {false, true}) {
            ImportOwner owner;
            if (simple)
                run<TMX_SimpleEventBasedXMLParser>(owner, {path});
            else
                run(owner, {path});
            QCOMPARE(owner.errors.size(), 1);
            QCOMPARE(owner.errors.first().code, TMXParseError::FileError);
            QCOMPARE(owner.errors.first().description(), QStringLiteral("cannot open %1: %2, not a regular file").arg(path, kind));
        }
    }

    void readsThroughALinkToAFile()
    {
        const QString target = write(QStringLiteral("target.tmx"), tmx(units(2)));
        const QString link = m_dir.filePath(QStringLiteral("link.tmx"));
        QVERIFY(QFile::link(target, link));
        ImportOwner owner;
        // The check for a regular file has to look at what the link points to, not at the link
        // itself.
        run(owner, {link});
        QVERIFY(owner.errors.isEmpty());
        QCOMPARE(owner.records.count(owner.records.model().tu()), 2);
    }

    // Well-formed XML of another kind would read as a memory without units.
    void onlyTmxDocumentsAreRead_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<int>("code"); // 0: read without an error
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("line");
        QTest::newRow("empty element") << QByteArray("<a/>") << TMXParseError::NotTMX
                                       << QStringLiteral("not a TMX document: its root element is <a>, not <tmx>") << 1;
        QTest::newRow("units under another root")
            << "<?xml version=\"1.0\"?>\n<html>" + units(2) + "</html>" << TMXParseError::NotTMX
            << QStringLiteral("not a TMX document: its root element is <html>, not <tmx>") << 2;
        // A memory without units is valid. This row and the next keep the check of the root from
        // refusing documents that are merely empty, and the next also shows that the root's name
        // is matched in any case.
        QTest::newRow("empty body") << QByteArray("<tmx version=\"1.4\"><body/></tmx>") << 0 << QString() << 0;
        QTest::newRow("no body, upper case") << QByteArray("<TMX version=\"1.4\"/>") << 0 << QString() << 0;
    }

    void onlyTmxDocumentsAreRead()
    {
        QFETCH(QByteArray, document);
        QFETCH(int, code);
        QFETCH(QString, reason);
        QFETCH(int, line);
        const QString path = write(QStringLiteral("root.xml"), document);
        for (const bool simple : {false, true}) {
            ImportOwner owner;
            if (simple)
                run<TMX_SimpleEventBasedXMLParser>(owner, {path});
            else
                run(owner, {path});
            QCOMPARE(owner.records.count(owner.records.model().tu()), 0);
            if (code == 0) {
                QVERIFY2(owner.errors.isEmpty(), qPrintable(owner.errors.value(0).description()));
                QVERIFY(owner.ended);
                continue;
            }
            QCOMPARE(owner.errors.size(), 1);
            QCOMPARE(owner.errors.first().code, code);
            // The number after the line is the column, which is 1 in both failing rows because the
            // root starts its line.
            QCOMPARE(owner.errors.first().description(), QStringLiteral("%1:%2:1: %3").arg(path).arg(line).arg(reason));
            QVERIFY(owner.ended);
        }
    }

    // Expat reads UTF-8, UTF-16, ISO-8859-1 and US-ASCII, and the reader windows-1252.
    void unsupportedEncodingsAreNamed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QString declared = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-32\"?>\n<tmx version=\"1.4\"><body/></tmx>");
        const QString undeclared = QStringLiteral("<tmx version=\"1.4\"><body/></tmx>");
        const QString mark = QStringLiteral("\uFEFF");
        QTest::newRow("UTF-32LE with mark") << inUtf32(mark + undeclared, QSysInfo::LittleEndian) << "unsupported encoding UTF-32LE";
        QTest::newRow("UTF-32BE with mark") << inUtf32(mark + undeclared, QSysInfo::BigEndian) << "unsupported encoding UTF-32BE";
        // Without a mark the encoding has to be told from the bytes of the first character alone.
        // The declaration names no byte order, yet the message does, so the order comes from the
        // bytes too.
        QTest::newRow("UTF-32LE declared") << inUtf32(declared, QSysInfo::LittleEndian) << "unsupported encoding UTF-32LE";
        QTest::newRow("UTF-32BE declared") << inUtf32(declared, QSysInfo::BigEndian) << "unsupported encoding UTF-32BE";
        // The bytes are plain ASCII and only the declaration claims UTF-32, so there is no byte
        // order to report and the message repeats the declared name.
        QTest::newRow("UTF-32 declared in ASCII") << declared.toLatin1() << "unsupported encoding UTF-32";
        QTest::newRow("unknown name") << QByteArray("<?xml version=\"1.0\" encoding=\"x-klingon\"?><tmx/>")
                                      << "unsupported encoding x-klingon";
    }

    void unsupportedEncodingsAreNamed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        ImportOwner owner;
        run(owner, {write(QStringLiteral("encoding.tmx"), bytes)});
        QCOMPARE(owner.errors.size(), 1);
        QCOMPARE(owner.errors.first().code, TMXParseError::UnsupportedEncoding);
        QCOMPARE(owner.errors.first().reason, reason);
        QVERIFY2(owner.errors.first().description().startsWith(m_dir.filePath(QStringLiteral("encoding.tmx:1:"))),
                 qPrintable(owner.errors.first().description()));
    }

    // On the main thread, what the reader waits for runs at once, and what it sends without
    // waiting when the event loop runs; the owner hears the same as from a file.
    void readsBytesOnTheCallingThread()
    {
        const QByteArray document = tmx(units(30050)); // several buffers
        QVERIFY(document.size() > 3 * MiB);
        ImportOwner owner;
        {
            // The name need not exist on disk: parseBytes reads the bytes it is given, and the
            // name appears in reports. The inner block ends the reader's life before the second
            // half of the test.
            TMX_EventBasedXMLParser reader(&owner, {QStringLiteral("memory.tmx")}, 0);
            reader.parseBytes(document);
            QVERIFY(reader.isFinished());
            // parseBytes has returned and no event has been processed, so the list holds just the
            // reports that the reader waits for.
            QCOMPARE(owner.events, (QStringList{"started", "header"}));
            QCOMPARE(owner.records.count(owner.records.model().tu()), 30050); // every batch is waited for
            // Has to run while the reader still exists, because the queued end reports are dropped
            // along with it.
            QCoreApplication::processEvents();
            QCOMPARE(owner.events, (QStringList{"started", "header", "endedDocument", "ended"}));
            QCOMPARE(owner.records.count(owner.records.model().tu()), 30050);
            QCOMPARE(reader.statusMessage(), QStringLiteral("Fetching 30050 units"));
        }
        ImportOwner fromFile;
        run(fromFile, {write(QStringLiteral("file.tmx"), document)});
        // Compares the complete contents of the last unit, so both ways of reading have to agree
        // on more than the number of units.
        QCOMPARE(unitsOf(owner.records).last()->dictionaryRepresentation(), unitsOf(fromFile.records).last()->dictionaryRepresentation());

        ImportOwner broken;
        TMX_EventBasedXMLParser reader(&broken, {QStringLiteral("memory.tmx")}, 0);
        // Half of the document ends somewhere in the middle of the units, which gives an error
        // after roughly 15000 of them.
        reader.parseBytes(document.first(document.size() / 2));
        // The error arrives without the event loop, so it is a report the reader waits for. The
        // end report is still in the queue at this point.
        QCOMPARE(broken.events, (QStringList{"started", "header", "error"}));
        QVERIFY2(broken.errors.first().description().startsWith(QStringLiteral("memory.tmx:")),
                 qPrintable(broken.errors.first().description()));
        QVERIFY(broken.records.count(broken.records.model().tu()) > 10000);
    }

    void deletingAReaderBeforeItsQueuedWorkRunsIsSafe()
    {
        ImportOwner owner;
        auto reader = std::make_unique<TMX_EventBasedXMLParser>(&owner, QStringList{QStringLiteral("memory.tmx")}, 0);
        // Both batches, 100 units and the last 50, are in the store when this returns, so deleting
        // the reader can cost only the reports and not the units.
        reader->parseBytes(tmx(units(150)));
        reader.reset();
        QCoreApplication::processEvents(); // the end reports: dropped
        QCOMPARE(owner.records.count(owner.records.model().tu()), 150);
        QCOMPARE(owner.events, (QStringList{"started", "header"}));
    }

    // A file that brings more distinct language codes than the process can keep is refused
    // at the batch that brought them, in the middle of a file and at its end alike.
    void tooManyLanguageCodesRefuseTheFile_data()
    {
        // With five more units added, 250 makes batches of 100, 100 and 55, so two batches are
        // stored before the codes come up. 30 makes a single batch of 35, handed over at the end
        // of the file.
        QTest::addColumn<int>("unitsBefore");
        QTest::newRow("in a later batch") << 250;
        QTest::newRow("in the last batch") << 30;
    }

    void tooManyLanguageCodesRefuseTheFile()
    {
        QFETCH(int, unitsBefore);
        QByteArray body = units(unitsBefore);
        // The number of units before is part of each code, so the second row brings codes that the
        // process cannot have kept from the first one.
        for (int i = 0; i < 5; ++i)
            body += "<tu><tuv xml:lang=\"x-unseen-" + QByteArray::number(unitsBefore) + "-" + QByteArray::number(i)
                + "\"><seg>t</seg></tuv></tu>\n";
        const uint32_t capacity = LanguageCodes::capacity();
        LanguageCodes::setCapacity(0); // no new code fits; "en" and "de" are kept already
        // The capacity is shared by the whole process. A guard puts it back even when a QCOMPARE
        // below fails and leaves the method early; otherwise later tests would run with no room
        // for new codes.
        const auto restore = qScopeGuard([capacity] { LanguageCodes::setCapacity(capacity); });
        // The test framework fails the test if this warning never comes, so the line is a check as
        // well as a filter.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("too many distinct language codes")));
        ImportOwner owner;
        run(owner, {write(QStringLiteral("codes.tmx"), tmx(body))});
        QCOMPARE(owner.errors.size(), 1);
        QCOMPARE(owner.errors.first().code, TMXParseError::TooManyLanguageCodes);
        QVERIFY2(owner.errors.first().description().contains(QStringLiteral("codes.tmx")), qPrintable(owner.errors.first().description()));
        QVERIFY(owner.ended);
        // Whole division rounds down to full batches: 250 gives 200 and 30 gives 0. The comparison
        // is not for equality, so it leaves open how many units of the refused batch are stored.
        QVERIFY(owner.records.count(owner.records.model().tu()) >= (unitsBefore / 100) * 100); // the batches before stay
    }

    void stopDropsTheRest()
    {
        ImportOwner owner;
        owner.stopAfterUnits = 100; // asked at the second hand-over
        run(owner, {write(QStringLiteral("stop.tmx"), tmx(units(450)))});
        // The batch at which the owner asks to stop still goes in: the store held 100 units, gets
        // 100 more, and the remaining 250 never arrive.
        QCOMPARE(owner.records.count(owner.records.model().tu()), 200);
        QVERIFY(owner.errors.isEmpty()); // the reader's own stop is not an error
        QVERIFY(!owner.ended);
    }

    void deletingAReaderMidwayIsSafe()
    {
        ImportOwner owner;
        auto reader = std::make_unique<TMX_EventBasedXMLParser>(&owner, QStringList{write(QStringLiteral("many.tmx"), tmx(units(3000)))}, 0);
        reader->start();
        // The wait processes events, so the first batch can go in. With 3000 units the reader
        // still has most of its work ahead of it.
        QTRY_VERIFY(owner.records.count(owner.records.model().tu()) > 0); // it is reading
        reader.reset(); // waits for its thread, which gives up
        // This local hides the helper units() from here on, so a document has to be built before
        // this line.
        const qsizetype units = owner.records.count(owner.records.model().tu());
        // Gives whatever the reader had queued a chance to run, now that the reader is gone. A
        // late batch would change the count taken above.
        QCoreApplication::processEvents();
        QTest::qWait(20);
        QCOMPARE(owner.records.count(owner.records.model().tu()), units); // nothing arrives afterwards
        QVERIFY(!owner.ended);
    }

    // Deleted by a queued call that runs just before the reader's hand-over waiting behind it in
    // the queue, whose wake-up the event loop has taken already: the hand-over is let through,
    // not waited for forever.
    void deletingAReaderWhoseHandOverWaitsInTheQueue()
    {
        ImportOwner owner;
        auto reader = std::make_unique<TMX_EventBasedXMLParser>(&owner, QStringList{write(QStringLiteral("many.tmx"), tmx(units(3000)))}, 0);
        bool deleted = false;
        // Posted before the reader starts, so it is certain to stand ahead of the reader's first
        // request in the queue.
        QMetaObject::invokeMethod(qApp, [&] {
            reader.reset();
            deleted = true;
        }, Qt::QueuedConnection);
        reader->start();
        // Sleeps without processing events, unlike QTest::qWait. The deletion must not run yet, or
        // the reader would be gone before it had asked for anything.
        QThread::msleep(200); // the reader asks for its first report and waits, behind the deletion
        QTRY_VERIFY(deleted);
        // Even the first report, started, must not reach the owner, because the reader was deleted
        // before that request had its turn.
        QVERIFY(owner.events.isEmpty());
    }

    void utf16WithByteOrderMark()
    {
        // The declaration names no encoding, so only the byte order mark tells the parser that the
        // file is UTF-16.
        const QByteArray utf8 = "<?xml version=\"1.0\"?>\n<tmx version=\"1.4\"><header/><body><tu><tuv xml:lang=\"fr\"><seg>Fenêtre</seg></tuv></tu></body></tmx>";
        QByteArray utf16("\xFF\xFE");
        const QString text = QString::fromUtf8(utf8);
        // utf16() gives code units in the byte order of the machine, which agrees with the
        // little-endian mark above on a little-endian one. The length is in bytes, two for each
        // code unit.
        utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        ImportOwner owner;
        run(owner, {write(QStringLiteral("utf16.tmx"), utf16)});
        QVERIFY(owner.errors.isEmpty());
        QCOMPARE(unitsOf(owner.records).first()->tuvs().first()->segValue(), QStringLiteral("Fenêtre"));
    }

    void entityExpansionIsRefused()
    {
        QByteArray bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE tmx [\n<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">\n";
        // Each entity from b to k refers ten times to the one before it. These are ten levels, so
        // the one reference in the segment stands for 10 to the power of 10 copies of the text of
        // a, from a document of less than a kilobyte.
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
        // The code and the text of the error are left open. What counts is that the run ends with
        // one error and stores no unit.
        QCOMPARE(owner.errors.size(), 1);
        QCOMPARE(owner.records.count(owner.records.model().tu()), 0);
    }

    void externalEntitiesAreNotResolved()
    {
        // The file really exists and can be read, so its text would show up in the segment if the
        // entity were followed.
        const QString secret = write(QStringLiteral("secret.txt"), "SECRET");
        const QByteArray doc = "<?xml version=\"1.0\"?>\n<!DOCTYPE tmx [<!ENTITY ext SYSTEM \"file://" + secret.toUtf8()
            + "\">]>\n<tmx version=\"1.4\"><header/><body><tu><tuv xml:lang=\"en\"><seg>x&ext;y</seg></tuv></tu></body></tmx>";
        ImportOwner owner;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("external entity")));
        run(owner, {write(QStringLiteral("external.tmx"), doc)});
        const auto tus = unitsOf(owner.records);
        // The unit may be stored with the entity left out or not be stored at all; both pass as
        // long as the text of the other file is not in it.
        if (!tus.isEmpty())
            QVERIFY(!tus.first()->tuvs().first()->segValue().contains(QStringLiteral("SECRET")));
    }

    // An entity whose text is not read is left out with one warning a file, however many there are.
    void unresolvedEntitiesAreWarnedOfOnce_data()
    {
        QTest::addColumn<QByteArray>("doctype");
        QTest::addColumn<QByteArray>("seg");
        QTest::addColumn<QString>("warning"); // none when empty
        QTest::addColumn<QString>("text");
        // Two entities and three references, but only the first reference is warned of. The
        // reference to ext2 shows that the limit counts per file and not per entity.
        QTest::newRow("external entity")
            << QByteArray("<!DOCTYPE tmx [<!ENTITY ext SYSTEM \"other.txt\"><!ENTITY ext2 SYSTEM \"more.txt\">]>")
            << QByteArray("a&ext;b&ext2;c&ext;") << QStringLiteral("entities.tmx:2: the external entity \"other.txt\" is not read")
            << QStringLiteral("abc");
        // XML does not treat an undeclared entity as a fatal error when the document names an
        // external DTD that is not read, so the segment goes on without it.
        QTest::newRow("entity of a DTD that is not read")
            << QByteArray("<!DOCTYPE tmx SYSTEM \"tmx14.dtd\">") << QByteArray("a&nbsp;b&nbsp;c")
            << QStringLiteral("entities.tmx:2: the entity &nbsp; is not declared in the file, and its DTD is not read")
            << QStringLiteral("abc");
        // Naming a DTD brings no warning by itself, and amp is predefined in XML, so it needs no
        // declaration.
        QTest::newRow("DTD and no entity") << QByteArray("<!DOCTYPE tmx SYSTEM \"tmx14.dtd\">") << QByteArray("a&amp;b")
                                           << QString() << QStringLiteral("a&b");
    }

    void unresolvedEntitiesAreWarnedOfOnce()
    {
        QFETCH(QByteArray, doctype);
        QFETCH(QByteArray, seg);
        QFETCH(QString, warning);
        QFETCH(QString, text);
        // On this thread, where the test framework sees the warnings.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        // Turns every warning not expected above into a failure. ignoreMessage covers a single
        // message, so a second warning for the same file fails the test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        ImportOwner owner;
        TMX_EventBasedXMLParser reader(&owner, {QStringLiteral("entities.tmx")}, 0);
        reader.parseBytes(withDoctype(tmx(unitWithSegment(seg)), doctype));
        QCoreApplication::processEvents();
        QVERIFY(owner.errors.isEmpty());
        QCOMPARE(unitsOf(owner.records).first()->tuvs().first()->segValue(), text);
    }

    void severalFilesEachWithItsHeader()
    {
        ImportOwner owner;
        const QString a = write(QStringLiteral("a.tmx"), tmx(units(3), "<header srclang=\"en\"/>"));
        const QString b = write(QStringLiteral("b.tmx"), tmx(units(2), "<header srclang=\"fr\"/>"));
        run(owner, {a, b});
        QCOMPARE(owner.headers.size(), 2);
        // The tuids 0 and 1 occur in both files, and all five units are kept: equal tuids do not
        // merge.
        QCOMPARE(owner.records.count(owner.records.model().tu()), 5);
        // Each file has its own started and endedDocument, while ended comes once, after the last
        // file.
        QCOMPARE(owner.events, (QStringList{"started", "header", "endedDocument", "started", "header", "endedDocument", "ended"}));
        int inSecond = 0;
        // Counts by header instead of by position, because sorting by tuid mixes the units of the
        // two files.
        for (TMXModelObject_TU *tu : unitsOf(owner.records))
            inSecond += tu->header() == owner.headers.at(1);
        QCOMPARE(inSecond, 2);
        QCOMPARE(owner.headers.at(1)->filePath(), b);
    }

    void unitsBeforeAnyHeaderGetAnEmptyOne()
    {
        ImportOwner owner;
        // The reader makes the missing header itself and reports it to the owner like one it has
        // read, so each unit still has a header to point to.
        run(owner, {write(QStringLiteral("noheader.tmx"), "<tmx><body>" + units(2) + "</body></tmx>")});
        QCOMPARE(owner.headers.size(), 1);
        QCOMPARE(unitsOf(owner.records).first()->header(), owner.headers.first());
    }

    // A read that its owner releases inside the reader's error report hears nothing more (the
    // end report that follows goes nowhere), and its reader, which waits for that report, goes
    // once it has returned.
    void aRunReleasedInsideItsReportGoesAfterIt()
    {
        ImportOwner owner;
        TMXImportRunner runner(owner);
        owner.duringError = [&runner] { runner.release(); };
        // The 200 bytes end inside the first unit: the text before it takes 106 bytes and the unit
        // itself 104. The run therefore fails with no complete unit.
        runner.start(&owner.records, {write(QStringLiteral("broken.tmx"), tmx(units(3)).left(200))}, 0, TMXLoad::Reader::Full);
        QVERIFY(runner.isRunning());
        QTRY_COMPARE(owner.errors.size(), 1);
        // The release inside the report takes effect for the runner at once, even though the
        // reader goes only later.
        QVERIFY(!runner.isRunning());
        // Leaves time for the end report that would follow the error, so the checks below would
        // notice if it still reached the owner.
        QTest::qWait(50);
        QCOMPARE(owner.events.last(), QStringLiteral("error"));
        QVERIFY(!owner.ended);
    }

    void aRunIntoAnotherStoreGetsNoHeaderOfTheOwners_data()
    {
        QTest::addColumn<bool>("intoOwnersStore");
        QTest::newRow("the owner's store") << true;
        QTest::newRow("another store") << false;
    }

    // Units before any header join the owner's header only in the owner's own store; elsewhere
    // they get a header of the store they are in.
    void aRunIntoAnotherStoreGetsNoHeaderOfTheOwners()
    {
        QFETCH(bool, intoOwnersStore);
        ImportOwner owner;
        // This header is in the owner's store before the run begins, so units that come without a
        // header of their own have one to join.
        owner.existing = owner.records.insertNewHeader();
        // Declared before the runner, so the store is destroyed after it and outlives the reads
        // that fill it.
        RecordStore other;
        RecordStore &into = intoOwnersStore ? owner.records : other;
        TMXImportRunner runner(owner);
        runner.start(&into, {write(QStringLiteral("noheader.tmx"), "<tmx><body>" + units(2) + "</body></tmx>")}, 0,
                     TMXLoad::Reader::Full);
        QTRY_VERIFY(owner.ended);
        const QList<TMXModelObject_TU *> tus = unitsOf(into);
        QCOMPARE(tus.size(), 2);
        QCOMPARE(tus.first()->header()->store(), &into);
        // Checks both ways at once: the header has to be the existing one in the first row and
        // must not be it in the second.
        QCOMPARE(tus.first()->header() == owner.existing, intoOwnersStore);
    }

    void largeFilesHandOverFiveHundred_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("chunk");
        // The two rows stand on either side of the comparison: a file of exactly the limit still
        // counts as small, and one more byte moves the batches from 100 to 500 units.
        QTest::newRow("exactly the limit") << TMX_EventBasedXMLParser::LargeFileSize << 100;
        QTest::newRow("one byte more") << TMX_EventBasedXMLParser::LargeFileSize + 1 << 500;
    }

    void largeFilesHandOverFiveHundred()
    {
        QFETCH(qint64, size);
        QFETCH(int, chunk);
        QFile f(m_dir.filePath(QStringLiteral("large.tmx")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Sets the length without writing any content. The size is all that matters here, because
        // the file is never parsed.
        QVERIFY(f.resize(size));
        f.close();
        ImportOwner owner;
        // The reader is never started, so the batch size has to be settled from the size of the
        // file without reading it.
        QCOMPARE(TMX_EventBasedXMLParser(&owner, {f.fileName()}, 0).chunkSize(), chunk);
    }
};

TARVEL_TEST_CLASS(tst_TMXReader)

#include "tst_TMXReader.moc"
