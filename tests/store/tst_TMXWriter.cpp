/*
 * Checks what is written out of the store: TMX files, the dictionary and XML element forms of a
 * unit, and tab-separated text. Most tests build units under the fixture's header, write them, and
 * then look at the output or read it into a new store or unit and compare the texts. Two tests
 * make the writing fail and check that the old file survives and an error is reported. Every test
 * starts with a new store without undo, while the temporary folder is shared by the whole class.
 */
#include "SegmentElements.h"
#include <RecordFixtures.h>
#include <StoreFixture.h>
#include <TestRunner.h>

#include <store/RecordStore.h>
#include <store/TabSeparatedText.h>
#include <store/TMXDate.h>
#include <store/TMXLoad.h>
#include <store/TMXModelObject_Header.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>
#include <store/TMXWriter.h>
#include <store/UnitOperations.h>

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {
// A file that cannot be opened gives the same empty array as an empty file, so the callers compare
// with content that is not empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class tst_TMXWriter : public QObject, protected StoreFixture
{
    Q_OBJECT
private:
    // It lasts as long as the test object, so each test uses a file name of its own. The rows of
    // one test overwrite the same file.
    QTemporaryDir m_dir;

    TMXModelObject_TU *unit(const QList<std::pair<QString, QString>> &variants)
    {
        TMXModelObject_TU *tu = m_store->insertNewTU();
        tu->setPrimitiveParent(m_header);
        // The variants are numbered from 0 in the order given, and that number is the order in
        // which they are written.
        qint64 i = 0;
        for (const auto &[lang, text] : variants)
            addVariant(*m_store, tu, lang, text, i++);
        return tu;
    }

    QList<TMXModelObject_TU *> allUnits(RecordStore &store) const
    {
        QList<TMXModelObject_TU *> units;
        // The fetch is limited to the unit entity, which is what makes the static cast valid.
        for (TMXModelObject *r : store.fetch(store.model().tu(), {}, {SortDescriptor(QStringLiteral("index"))}))
            units << static_cast<TMXModelObject_TU *>(r);
        return units;
    }

private Q_SLOTS:
    void init()
    {
        makeStore(StoreUndo::Off);
    }

    void datesAreUtc()
    {
        const QDateTime date(QDate(2008, 1, 15), QTime(14, 30), Qt::UTC);
        QCOMPARE(TMXDate::toString(date), QStringLiteral("20080115T143000Z"));
        // At an offset of five hours the clock reads 19:30, but the moment is the same, so the
        // text has to be 14:30 again.
        QCOMPARE(TMXDate::toString(date.toOffsetFromUtc(3600 * 5)), QStringLiteral("20080115T143000Z"));
        QCOMPARE(TMXDate::fromString(u"20080115T143000Z"), date);
        // Reading is strict: it refuses the form with dashes and colons, a thirteenth month and a
        // time without the closing Z.
        QVERIFY(!TMXDate::fromString(u"2008-01-15T14:30:00Z").isValid());
        QVERIFY(!TMXDate::fromString(u"20081315T143000Z").isValid());
        QVERIFY(!TMXDate::fromString(u"20080115T143000").isValid());
    }

    void fileForm()
    {
        m_header->setPrimitiveValue(u"creationtool", QStringLiteral("OldTool"));
        m_header->setPrimitiveValue(u"srclang", QStringLiteral("en"));
        const QDateTime old(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
        m_header->setPrimitiveValue(u"creationdate", old);
        TMXModelObject_TU *tu = m_store->insertNewTU();
        tu->setPrimitiveParent(m_header);
        tu->setPrimitiveValue(u"tuid", QStringLiteral("7"));
        tu->setPrimitiveValue(u"creationdate", old);
        // Added out of order on purpose, with the indexes 2, 0 and 1, so that the file shows
        // whether the writer sorts by index.
        addVariant(*m_store, tu, QStringLiteral("fr"), QStringLiteral("trois"), 2);
        addVariant(*m_store, tu, QStringLiteral("en"), QStringLiteral("one"), 0);
        // A variant without text still has to get a seg element; the last check accepts either
        // spelling of an empty one.
        addVariant(*m_store, tu, QStringLiteral("de"), QString(), 1);
        TMXModelObject *note = m_store->insertNewRecord(u"note");
        note->setPrimitiveValue(u"nodeValue", QStringLiteral("See & check"));
        note->setPrimitiveParent(tu);

        const QString path = m_dir.filePath(QStringLiteral("form.tmx"));
        QString error;
        QVERIFY2(TMXWriter::writeFile(path, *m_header, {tu}, &error), qPrintable(error));
        const QString xml = QString::fromUtf8(readAll(path));
        QVERIFY(xml.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE tmx SYSTEM \"tmx13.dtd\">\n<tmx version=\"1.3\">")));
        QVERIFY(xml.contains(QStringLiteral("creationtool=\"Tarvel\" creationtoolversion=\"") + QCoreApplication::applicationVersion()
                             + QStringLiteral("\" creationdate=\"")));
        QVERIFY(!xml.contains(QStringLiteral("OldTool")));
        // The writer puts the program's name and the current date into the file only; it must not
        // store them in the header record. The unit's own date is written as it is.
        QCOMPARE(m_header->value(u"creationtool").toString(), QStringLiteral("OldTool")); // the record keeps its own
        QCOMPARE(m_header->value(u"creationdate").toDateTime(), old);
        QVERIFY(xml.contains(QStringLiteral("<tu tuid=\"7\" creationdate=\"20010203T040506Z\">")));
        QVERIFY(xml.contains(QStringLiteral("<note>See &amp; check</note>")));
        // The note was added after the variants, yet it has to come before them, as the TMX format
        // wants it.
        QVERIFY(xml.indexOf(QStringLiteral("<note>")) < xml.indexOf(QStringLiteral("<tuv")));
        const qsizetype en = xml.indexOf(QStringLiteral("xml:lang=\"en\"")), de = xml.indexOf(QStringLiteral("xml:lang=\"de\"")),
                        fr = xml.indexOf(QStringLiteral("xml:lang=\"fr\""));
        QVERIFY(en < de && de < fr);
        QVERIFY(xml.contains(QStringLiteral("<seg></seg>")) || xml.contains(QStringLiteral("<seg/>")));
    }

    void inlineMarkupRoundTrips_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("elements"); // inside seg, as written
        // One name per inline element, each followed by a space. Native code such as the b in the
        // first row is escaped text and so is not listed.
        QTest::newRow("paired") << R"(Click <bpt i="1"><b></bpt>here<ept i="1"></b></ept>)" << "bpt ept ";
        QTest::newRow("placeholder") << R"(a <ph x="1"></ph> b)" << "ph ";
        QTest::newRow("empty tag") << R"(a <ph x="1"/> b)" << "ph ";
        QTest::newRow("highlight with nested") << R"(<hi type="x">very <ph x="2">&nbsp;</ph></hi>)" << "hi ph ";
        QTest::newRow("sub in native code") << R"(<ph x="1"><a title="<sub >Info</sub>"></ph>)" << "ph sub ";
        QTest::newRow("less-than is text") << "a < b and c > d" << "";
        // These look like elements but are not inline elements of TMX, so they have to be escaped
        // and come back as text, letter for letter.
        QTest::newRow("escaped html stays text") << "<b>bold</b> <br/> <br /> <a href=\"x\">link</a>" << "";
        // An XML parser turns a literal carriage return into a line feed, so these come back only
        // when written as character references.
        QTest::newRow("carriage return") << "line\r\nnext\rlast" << "";
        // A bpt without its end would make the file malformed, so both unpaired cases are written
        // as text.
        QTest::newRow("unpaired start stays text") << R"(x <bpt i="1"> y)" << "";
        QTest::newRow("unpaired end stays text") << "x </ept> y" << "";
    }

    void inlineMarkupRoundTrips()
    {
        QFETCH(QString, text);
        QFETCH(QString, elements);
        TMXModelObject_TU *tu = unit({{QStringLiteral("en"), text}});
        const QString path = m_dir.filePath(QStringLiteral("inline.tmx"));
        QVERIFY(TMXWriter::writeFile(path, *m_header, {tu}));
        // The file is checked before it is read again, because the text alone could also come back
        // right if the tags had been escaped.
        QCOMPARE(segmentElements(readAll(path)), QStringList{elements});
        RecordStore again;
        const TMXLoadResult result = TMXLoad::loadFile(again, path);
        QVERIFY(!result.hasError);
        const QString reread = allUnits(again).first()->tuvs().first()->segValue();
        // An empty tag in the short form is read back as a start and an end tag, so only that
        // row's expected text changes.
        const QString expected = QString(text).replace(QStringLiteral(" x=\"1\"/>"), QStringLiteral(" x=\"1\"></ph>"));
        QCOMPARE(reread, expected);
    }

    void awkwardCharactersReadBack()
    {
        // XML 1.0 has no way to hold the bell character, so the replacement character stands in
        // for it. The last character is a surrogate pair in a QString and must not be split.
        TMXModelObject_TU *tu = unit({{QStringLiteral("en"), QStringLiteral("bell\x07 \"quoted\" \U0001F600")}});
        // In an attribute, a parser turns a literal line feed or tab into a space, so these have
        // to be written as character references, and the quote has to be escaped.
        tu->setPrimitiveValue(u"tuid", QStringLiteral("a\nb\tc\"d"));
        const QString path = m_dir.filePath(QStringLiteral("awkward.tmx"));
        QVERIFY(TMXWriter::writeFile(path, *m_header, {tu}));
        RecordStore again;
        QVERIFY(!TMXLoad::loadFile(again, path).hasError); // a control character would make it unreadable
        const TMXModelObject_TU *reread = allUnits(again).first();
        QCOMPARE(reread->value(u"tuid").toString(), QStringLiteral("a\nb\tc\"d"));
        QCOMPARE(reread->tuvs().first()->segValue(), QStringLiteral("bell\uFFFD \"quoted\" \U0001F600"));
    }

    void failedWriteKeepsTheOldFile()
    {
        const QString path = m_dir.filePath(QStringLiteral("keep.tmx"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the old file");
        old.close();
        // The texts alone have over 44 characters each, more than 88000 in all, so the file is
        // sure to pass the limit of 8192 bytes.
        for (int i = 0; i < 2000; ++i)
            unit({{QStringLiteral("en"), QStringLiteral("a unit long enough to fill the disk quickly %1").arg(i)}});

        // A disk that fills up, for any user: a file size limit and no signal for it.
        struct rlimit saved;
        getrlimit(RLIMIT_FSIZE, &saved);
        struct rlimit small = saved;
        // Only the soft limit is lowered. The hard one stays as it was, so that the process may
        // raise the soft limit back afterwards.
        small.rlim_cur = 8192;
        // The signal is ignored before the limit is set, as it would end the process by default;
        // ignored, it leaves the write to fail with an error.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
        QString error;
        const bool written = TMXWriter::writeFile(path, *m_header, allUnits(*m_store), &error);
        // Limit and handler are put back before any check, because a failing QVERIFY returns at
        // once and would leave the limit on for every later test.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);

        QVERIFY(!written);
        QVERIFY2(error.contains(path), qPrintable(error));
        QCOMPARE(readAll(path), QByteArray("the old file"));
        // No partly written file may stay beside the old one under a name that begins the same
        // way.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("keep.tmx*")}), QStringList{QStringLiteral("keep.tmx")});
    }

    void readOnlyFolderIsReported()
    {
        if (geteuid() == 0)
            QSKIP("root writes into read-only folders");
        const QString folder = m_dir.filePath(QStringLiteral("locked"));
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/memory.tmx");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        // The old file itself could still be written. What is denied is making a new file beside
        // it, and the writer has to give up then and not write over the old one in place.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        QString error;
        QVERIFY(!TMXWriter::writeFile(path, *m_header, {}, &error));
        // The temporary folder can be removed at the end only if this one is writable again.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(readAll(path), QByteArray("old"));
        QVERIFY(!error.isEmpty());
    }

    void dictionaryForm()
    {
        TMXModelObject_TU *tu = unit({{QStringLiteral("en"), QStringLiteral("Yes")}, {QStringLiteral("fr"), QStringLiteral("Oui")}});
        tu->setPrimitiveValue(u"tuid", QStringLiteral("9"));
        tu->setPrimitiveValue(u"index", 5);
        const QVariantMap map = tu->dictionaryRepresentation();
        QCOMPARE(map.value(QStringLiteral("tuvs")).toList().size(), 2);
        // Position and parent belong to the place of a unit in its store, so they are left out of
        // the map.
        QVERIFY(!map.contains(QStringLiteral("index")));
        QVERIFY(!map.contains(QStringLiteral("parent")));
        QVERIFY(map.contains(QStringLiteral("notes"))); // present even when empty
        QCOMPARE(map.value(QStringLiteral("tuid")).toString(), QStringLiteral("9"));

        TMXModelObject_TU *copy = m_store->insertNewTU();
        copy->setPrimitiveValue(u"datatype", QStringLiteral("plaintext"));
        // Properties that the map lacks keep their value, unlike in initFromXMLNode(), which
        // clears what the element lacks.
        copy->initFromDictionaryRepresentation(map);
        QCOMPARE(copy->tuvs().size(), 2);
        // The copied variants are numbered again by their place in the list.
        QCOMPARE(copy->tuvs().at(1)->index(), 1);
        QCOMPARE(copy->textForLanguage(QStringLiteral("fr")), QStringLiteral("Oui"));
        QVERIFY(copy->tuvs().first() != tu->tuvs().first()); // new records
        QCOMPARE(copy->value(u"datatype").toString(), QStringLiteral("plaintext")); // not in the map: kept
    }

    void elementForm()
    {
        TMXModelObject_TU *tu = unit({{QStringLiteral("en"), QStringLiteral("a <ph x=\"1\"></ph> b")}});
        tu->setPrimitiveValue(u"usagecount", 3);
        QDomDocument doc;
        const QDomElement element = tu->XMLNodeRepresentation(doc);
        QCOMPARE(element.tagName(), QStringLiteral("tu"));
        QCOMPARE(element.attribute(QStringLiteral("usagecount")), QStringLiteral("3"));
        QCOMPARE(element.firstChildElement(QStringLiteral("tuv")).attribute(QStringLiteral("xml:lang")), QStringLiteral("en"));

        TMXModelObject_TU *filled = m_store->insertNewTU();
        filled->setPrimitiveValue(u"tuid", QStringLiteral("gone"));
        filled->initFromXMLNode(element);
        // The element holds no tuid, and here that means none: the value set before does not
        // survive.
        QVERIFY(!filled->value(u"tuid").isValid()); // missing from the element: cleared
        QCOMPARE(filled->value(u"usagecount").toLongLong(), 3);
        QCOMPARE(filled->tuvs().size(), 1);
        // The inline element comes back as the reader makes it of a file, and as a tag.
        QCOMPARE(filled->tuvs().first()->segValue(), QStringLiteral("a <ph x=\"1\"></ph> b"));
        // Each pair is start and length: the text a and a space come first, the opening ph takes
        // the 10 characters from 2, and its end tag the 5 from 12.
        QCOMPARE(filled->tuvs().first()->segText().tags(), (QList<TMXSegmentMarkup::Tag>{{2, 10}, {12, 5}}));

        // Some files give the language as plain lang without the xml prefix, and it has to be
        // taken as well.
        QDomDocument lang;
        lang.setContent(QStringLiteral("<tuv lang=\"de-DE\"><seg>Haus</seg></tuv>"));
        TMXModelObject_TUV *tuv = m_store->insertNewTUV();
        tuv->initFromXMLNode(lang.documentElement());
        QCOMPARE(tuv->xml__lang(), QStringLiteral("de-DE"));
    }

    void tabSeparatedText()
    {
        TMXModelObject_TU *a = unit({{QStringLiteral("EN"), QStringLiteral("Hello")}, {QStringLiteral("FR"), QStringLiteral("Bonjour")}});
        TMXModelObject_TU *b = unit({{QStringLiteral("EN"), QStringLiteral("Yes")}});
        const QList<TMXModelObject_TU *> units{a, b};
        const QString en = QStringLiteral("EN"), fr = QStringLiteral("FR");
        using TabSeparatedText::tabDelimitedStringRepresentation;
        // With both sides asked for, a row of language codes comes first. The second unit has no
        // French, so its row ends in an empty cell, and no line break follows the last row.
        QCOMPARE(tabDelimitedStringRepresentation(
                     units, {.getSourceText = true, .sourceLanguage = en, .getTargetText = true, .targetLanguage = fr}),
                 QStringLiteral("EN\tFR\nHello\tBonjour\nYes\t"));
        // Without line breaks the unit rows run together, but the code row keeps its own.
        QCOMPARE(tabDelimitedStringRepresentation(units, {.getSourceText = true,
                                                          .sourceLanguage = en,
                                                          .getTargetText = true,
                                                          .targetLanguage = fr,
                                                          .addLineBreaks = false}),
                 QStringLiteral("EN\tFR\nHello\tBonjourYes\t"));
        // With the source side alone there is no code row and no tab.
        QCOMPARE(tabDelimitedStringRepresentation(units, {.getSourceText = true, .sourceLanguage = en, .targetLanguage = fr}),
                 QStringLiteral("Hello\nYes"));
        // When all variants are asked for, each unit gets its own line even though addLineBreaks
        // is false.
        QCOMPARE(tabDelimitedStringRepresentation(units, {.allVariants = true,
                                                          .getSourceText = true,
                                                          .sourceLanguage = en,
                                                          .getTargetText = true,
                                                          .targetLanguage = fr,
                                                          .addLineBreaks = false}),
                 QStringLiteral("EN\tFR\nHello\tBonjour\nYes\t"));
        TMXModelObject_TU *padded = unit({{QStringLiteral("EN"), QStringLiteral("  Hello\n")}});
        QCOMPARE(tabDelimitedStringRepresentation(
                     {padded}, {.getSourceText = true, .sourceLanguage = en, .targetLanguage = fr, .trimWhitespace = true}),
                 QStringLiteral("Hello\\n")); // the line break kept, escaped
        QCOMPARE(a->stringRepresentation(), QStringLiteral("EN\tHello\rFR\tBonjour"));
    }

    void tabSeparatedCells_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cell");
        QTest::newRow("plain") << "Hello" << "Hello";
        QTest::newRow("tab") << "a\tb" << "a\\tb";
        QTest::newRow("line feed") << "one\ntwo" << "one\\ntwo";
        QTest::newRow("carriage return") << "one\rtwo" << "one\\rtwo";
        // A single backslash before n would read back as a line break, so every backslash is
        // doubled.
        QTest::newRow("backslash before n") << "C:\\new" << "C:\\\\new";
        QTest::newRow("trailing backslash") << "end\\" << "end\\\\";
    }

    void tabSeparatedCells()
    {
        QFETCH(QString, text);
        QFETCH(QString, cell);
        QCOMPARE(TabSeparatedText::escaped(text), cell);
        QCOMPARE(TabSeparatedText::unescaped(cell), text);
    }

    // Text from elsewhere: an unknown escape or a lone backslash stays, a CR LF line is a row.
    void tabSeparatedRowsFromElsewhere()
    {
        QCOMPARE(TabSeparatedText::unescaped(u"\\x and \\"), QStringLiteral("\\x and \\"));
        // The second row holds an escaped tab, which becomes part of the cell and does not split
        // it. The third begins with a tab, so its first cell is empty, and the final line feed
        // starts no further row.
        QCOMPARE(TabSeparatedText::rows(u"EN\tFR\r\nHello\tBon\\tjour\r\n\tseul\n"),
                 (QList<QStringList>{{"EN", "FR"}, {"Hello", "Bon\tjour"}, {"", "seul"}}));
        // Empty text has no rows at all, not one row with an empty cell.
        QCOMPARE(TabSeparatedText::rows(u""), QList<QStringList>());
    }

    // Units with tabs, line breaks and backslashes in their texts: their tab-separated text has
    // a row per unit, and read back it gives the same texts.
    void tabSeparatedTextRoundTrips()
    {
        // The texts are picked to be misread: a backslash stands before the n of new, the t of
        // table and the t in the last unit, and one text is a lone backslash.
        const QList<TMXModelObject_TU *> units{
            unit({{QStringLiteral("en"), QStringLiteral("Line one\nline two")}, {QStringLiteral("de"), QStringLiteral("Spalte\tzwei")}}),
            unit({{QStringLiteral("en"), QStringLiteral("C:\\new\\table\r\n")}, {QStringLiteral("fr"), QStringLiteral("\\")}}),
            unit({{QStringLiteral("de"), QStringLiteral("nur \\t kein Tab")}})};
        const QString text = TabSeparatedText::tabDelimitedStringRepresentationForAllVariants(units, false);
        // Three units make four rows with the code row, and so three line feeds. The breaks inside
        // the texts are escaped and do not count.
        QCOMPARE(text.count(u'\n'), units.size()); // the code row and a row per unit, no final line feed
        QVERIFY(!text.contains(u'\r'));

        const QList<QVariantMap> rows = TabSeparatedText::parsedRowsFromTabDelimitedString(text);
        // The code row is used up as the keys of the maps, so there is one map per unit.
        QCOMPARE(rows.size(), units.size());
        for (qsizetype i = 0; i < units.size(); ++i) {
            TMXModelObject_TU *copy = m_store->insertNewTU();
            UnitOperations::initFromParsedTWB(*copy, rows.at(i));
            // Each unit lacks one of the three languages, and the empty cell left for it must not
            // become a variant.
            QCOMPARE(copy->tuvs().size(), units.at(i)->tuvs().size());
            for (const TMXModelObject_TUV *tuv : units.at(i)->tuvs())
                QCOMPARE(copy->textForLanguage(tuv->xml__lang()), tuv->segValue());
        }

        const QString columns = TabSeparatedText::tabDelimitedStringRepresentation(
            units, {.getSourceText = true, .sourceLanguage = QStringLiteral("en"), .getTargetText = true,
                    .targetLanguage = QStringLiteral("de")});
        const QList<QStringList> read = TabSeparatedText::rows(columns);
        // The plain reading keeps the code row as row 0, so the units begin at 1. The second unit
        // has no German and gets an empty cell.
        QCOMPARE(read.size(), units.size() + 1);
        QCOMPARE(read.at(1), (QStringList{"Line one\nline two", "Spalte\tzwei"}));
        QCOMPARE(read.at(2), (QStringList{"C:\\new\\table\r\n", ""}));
    }
};

TARVEL_TEST_CLASS(tst_TMXWriter)

#include "tst_TMXWriter.moc"
