/*
 * Tests how a segment's inline tags are told from text that only looks like tags, through
 * guessing, editing, writing and reading back. A row gives a segment as one string in which square
 * brackets mark the tags; segmentOf() turns it into a segment, and marked() turns a segment back
 * into such a string for the comparison. written() shows the XML of one segment in memory, while
 * throughAFile() saves segments to a temporary file and loads them into a second store. The very
 * large segments skip the brackets and get their tag lists from everyTagRun().
 */
#include "SegmentTags.h"
#include <RecordFixtures.h>
#include <TestRunner.h>

#include <store/RecordStore.h>
#include <store/TMXLoad.h>
#include <store/TMXModelObject_Header.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>
#include <store/TMXSegmentMarkup.h>
#include <store/TMXWriter.h>
#include <store/TMXXmlOutput.h>

#include <QTemporaryDir>
#include <QTest>

using Tag = TMXSegmentMarkup::Tag;

namespace {
// Every run from a "<" to the next ">": all that could be tags.
QList<Tag> everyTagRun(QStringView text)
{
    // Each run is a start position and a length that counts both angle brackets: "<hi >x</hi>"
    // gives {0, 5} and {6, 5}. Quotes are not looked at, so a ">" inside an attribute value would
    // end a run early; use it for texts without such values.
    QList<Tag> runs;
    for (qsizetype at = text.indexOf(u'<'); at >= 0; at = text.indexOf(u'<', at + 1)) {
        const qsizetype end = text.indexOf(u'>', at);
        // With no ">" after this "<", a later "<" cannot have one either, so the search can stop.
        if (end < 0)
            break;
        // The search goes on behind the ">", so runs come out in ascending order and never
        // overlap.
        runs.append({uint32_t(at), uint32_t(end + 1 - at)});
        at = end;
    }
    return runs;
}

// The content of a seg as the writer writes it.
QString written(const TMXSegmentText &segment)
{
    TMXXmlOutput w;
    // The result is compared character by character, so line breaks or indentation added by the
    // output would fail the rows.
    w.setAutoFormatting(false);
    if (segment.tagsKnown()) {
        const QList<Tag> tags = segment.tags();
        TMXSegmentMarkup::writeSegmentContent(w, segment.text(), tags);
    } else {
        TMXSegmentMarkup::writeGuessedSegmentContent(w, segment.text());
    }
    return QString::fromUtf8(w.data());
}
} // namespace

/*
 * Which runs of a segment are inline elements' tags: guessed for text whose tags are not
 * known, kept through edits, and written as elements exactly when they pair up, in time
 * linear in the segment however the tags nest or fail to pair.
 */
class tst_TMXSegmentMarkup : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    // The segments as a file holds them once written and read again.
    QList<TMXSegmentText> throughAFile(const QList<TMXSegmentText> &segments)
    {
        // Separate stores for writing and reading make sure that the result comes from the file
        // and not from records still in memory.
        RecordStore store;
        store.setUndoManager(nullptr);
        TMXModelObject_Header *header = store.insertNewHeader();
        TMXModelObject_TU *tu = addUnit(store, header, 0);
        // All variants share one language, so the index is what keeps them apart and puts them
        // back in the caller's order after loading.
        for (qsizetype i = 0; i < segments.size(); ++i)
            addVariant(store, tu, QStringLiteral("en"), {}, i)->setPrimitiveSegText(segments.at(i));
        const QString path = m_dir.filePath(QStringLiteral("segments.tmx"));
        // A failed write or load gives an empty list, which is why callers compare the size before
        // they look at a segment.
        if (!TMXWriter::writeFile(path, *header, {tu}))
            return {};
        RecordStore again;
        again.setUndoManager(nullptr);
        if (TMXLoad::loadFile(again, path).hasError)
            return {};
        QList<TMXSegmentText> read;
        for (const TMXModelObject *r : again.fetch(again.model().tuv(), {}, {SortDescriptor(QStringLiteral("index"))}))
            read << static_cast<const TMXModelObject_TUV *>(r)->segText();
        return read;
    }

private Q_SLOTS:
    void guessesTheTagsOfTextWithoutKnownTags_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("guess"); // the tags in brackets
        // "<b>" is not an inline element's name, so it stays text, while the bpt and ept tags
        // around it pair up.
        QTest::newRow("native code with markup in it")
            << R"(Click <bpt i="1"><b></bpt>here<ept i="1"></b></ept>)"
            << R"(Click [<bpt i="1">]<b>[</bpt>]here[<ept i="1">]</b>[</ept>])";
        QTest::newRow("nested highlights") << "<hi ><hi >a</hi></hi>" << "[<hi >][<hi >]a[</hi>][</hi>]";
        // The end tag goes to the nearest open start of its name, so the outer start is left
        // without a partner and is text.
        QTest::newRow("one start too many") << "<hi ><hi >a</hi>" << "<hi >[<hi >]a[</hi>]";
        QTest::newRow("end tags close their own elements") << "<hi ><sub >a</hi></sub>" << "[<hi >]<sub >a[</hi>]</sub>";
        // Inside native code only sub counts as an element. The "<a title=" before it is plain
        // text, so its quotes do not hide the sub tags.
        QTest::newRow("sub in native code")
            << R"(<ph x="1"><a title="<sub >Info</sub>"></ph>)" << R"([<ph x="1">]<a title="[<sub >]Info[</sub>]">[</ph>])";
        // The first "</bpt>" lies within the open sub and is text; the bpt closes at the second
        // one, after "</sub>".
        QTest::newRow("native code ends outside its sub elements")
            << R"(<bpt i="1"><sub ></bpt></sub></bpt>)" << R"([<bpt i="1">][<sub >]</bpt>[</sub>][</bpt>])";
        QTest::newRow("other tags in native code are text") << R"(<ph x="1"><hi >b</hi></ph>)" << R"([<ph x="1">]<hi >b</hi>[</ph>])";
        QTest::newRow("empty element") << R"(a <ph x="1"/> b <ph />)" << R"(a [<ph x="1"/>] b [<ph />])";
        QTest::newRow("unpaired start") << R"(x <bpt i="1"> y)" << R"(x <bpt i="1"> y)";
        QTest::newRow("unpaired end") << "x </ept> y" << "x </ept> y";
        QTest::newRow("less-than and greater-than") << "a < b and c > d" << "a < b and c > d";
        QTest::newRow("html and names that are not inline elements")
            << R"(<b>bold</b> <br/> <a href="x">link</a> <ph>x</ph>)" << R"(<b>bold</b> <br/> <a href="x">link</a> <ph>x</ph>)";
        // The reader puts one space between the name and each attribute, and a space before ">"
        // only if there are no attributes: "<hi >" but "<ph x="1">". Other spacing shows that the
        // text did not come from an element.
        QTest::newRow("spacing the reader does not make")
            << R"(<ph  x="1"></ph> <ph x="1" ></ph>)" << R"(<ph  x="1"></ph> <ph x="1" ></ph>)";
        QTest::newRow("an attribute twice") << R"(<ph x="1" x="2"></ph>)" << R"(<ph x="1" x="2"></ph>)";
        // The ">" within the quotes does not end the hi tag, so the tag runs on to the ">" behind
        // the closing quote.
        QTest::newRow("a tag in an attribute value is none") << R"(<hi x="<ph />">a</hi>)" << R"([<hi x="<ph />">]a[</hi>])";
    }

    void guessesTheTagsOfTextWithoutKnownTags()
    {
        QFETCH(QString, text);
        QFETCH(QString, guess);
        QCOMPARE(marked(TMXSegmentText::withUnknownTags(text)), guess);
    }

    void writesPairedTagsAsElements_data()
    {
        QTest::addColumn<QString>("segment"); // known tags in brackets
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("reread"); // the segment once written and read again
        QTest::newRow("elements beside look-alikes")
            << R"([<hi x="1">]a[</hi>] <hi x="1">b</hi>)" << R"(<hi x="1">a</hi> &lt;hi x="1"&gt;b&lt;/hi&gt;)"
            << R"([<hi x="1">]a[</hi>] <hi x="1">b</hi>)";
        QTest::newRow("native code holding markup")
            << R"([<bpt i="1">]<b>[</bpt>])" << R"(<bpt i="1">&lt;b&gt;</bpt>)" << R"([<bpt i="1">]<b>[</bpt>])";
        // A start and end tag with nothing between them are written as one empty element, and an
        // empty element is read back as such a pair. The tags survive but the text may change:
        // "<ph/>" returns as "<ph ></ph>".
        QTest::newRow("empty elements")
            << R"([<ph x="1">][</ph>] and [<ph/>] or [<ph x="2" />])" << R"(<ph x="1"/> and <ph/> or <ph x="2"/>)"
            << R"([<ph x="1">][</ph>] and [<ph >][</ph>] or [<ph x="2">][</ph>])";
        // Being recorded as a tag is not enough. Without a partner it is escaped, since a lone
        // start tag would make the XML malformed, and it is plain text once read again.
        QTest::newRow("start tag left open") << "[<hi >]a" << "&lt;hi &gt;a" << "<hi >a";
        QTest::newRow("end tag with nothing open") << "a[</hi>]" << "a&lt;/hi&gt;" << "a</hi>";
        // "</hi>" closes the hi even though a bpt is still open inside it. That bpt can no longer
        // pair up within its parent and is escaped.
        QTest::newRow("an end tag closes the innermost element of its name")
            << R"([<hi >][<bpt i="1">]x[</hi>])" << R"(<hi>&lt;bpt i="1"&gt;x</hi>)" << R"([<hi >]<bpt i="1">x[</hi>])";
        QTest::newRow("crossed tags") << "[<hi >][<sub >]a[</hi>][</sub>]" << "<hi>&lt;sub &gt;a</hi>&lt;/sub&gt;"
                                      << "[<hi >]<sub >a[</hi>]</sub>";
        // Known tags may have names that the guess does not accept, such as g, as long as they are
        // valid XML names. Letters beyond ASCII and a prefix are fine.
        QTest::newRow("any element name")
            << QStringLiteral(R"([<g id="1">]OK[</g>] [<x:ü-ß >][</x:ü-ß>])") << QStringLiteral(R"(<g id="1">OK</g> <x:ü-ß/>)")
            << QStringLiteral(R"([<g id="1">]OK[</g>] [<x:ü-ß >][</x:ü-ß>])");
        // Known tags in a spelling the reader would not produce are escaped, so the text comes
        // back exactly as it was instead of with changed spacing. "1x" fails for another reason:
        // an XML name cannot start with a digit.
        QTest::newRow("not in the reader's form")
            << R"([<ph  x="1">][</ph>] [<ph x="1" >][</ph>] [<ph>][</ph>] [<1x >][</1x>])"
            << R"(&lt;ph  x="1"&gt;&lt;/ph&gt; &lt;ph x="1" &gt;&lt;/ph&gt; &lt;ph&gt;&lt;/ph&gt; &lt;1x &gt;&lt;/1x&gt;)"
            << R"(<ph  x="1"></ph> <ph x="1" ></ph> <ph></ph> <1x ></1x>)";
        // An element called tu or seg inside a segment would be taken for a part of the file's
        // structure when read. Upper and lower case make no difference here.
        QTest::newRow("names the reader takes for the file's structure")
            << "[<tu >]x[</tu>] [<SEG >][</SEG>]" << "&lt;tu &gt;x&lt;/tu&gt; &lt;SEG &gt;&lt;/SEG&gt;" << "<tu >x</tu> <SEG ></SEG>";
        QTest::newRow("an attribute twice")
            << R"([<ph x="1" x="2">][</ph>])" << R"(&lt;ph x="1" x="2"&gt;&lt;/ph&gt;)" << R"(<ph x="1" x="2"></ph>)";
        // In the segment's text attribute values are unescaped, so a value may hold quotes, "&"
        // and angle brackets. The writer has to find the real end of the value and escape what is
        // inside.
        QTest::newRow("values as the reader gives them")
            << R"([<ut x="say "hi" & <go>" y="">][</ut>])" << R"(<ut x="say &quot;hi&quot; &amp; &lt;go&gt;" y=""/>)"
            << R"([<ut x="say "hi" & <go>" y="">][</ut>])";
    }

    void writesPairedTagsAsElements()
    {
        QFETCH(QString, segment);
        QFETCH(QString, xml);
        QFETCH(QString, reread);
        QCOMPARE(written(segmentOf(segment)), xml);
        const QList<TMXSegmentText> read = throughAFile({segmentOf(segment)});
        // Checked before first() is called, since the list is empty if writing or loading failed.
        QCOMPARE(read.size(), 1);
        QCOMPARE(marked(read.first()), reread);
    }

    void keepsTheTagsThatStillStand_data()
    {
        QTest::addColumn<QString>("before"); // known tags in brackets
        QTest::addColumn<QString>("text");   // set without tags
        QTest::addColumn<QString>("after");
        QTest::newRow("edit after the tags") << "[<hi >]a[</hi>] b" << "<hi >a</hi> bc" << "[<hi >]a[</hi>] bc";
        QTest::newRow("edit before the tags") << "b [<hi >]a[</hi>]" << "xb <hi >a</hi>" << "xb [<hi >]a[</hi>]";
        QTest::newRow("edit inside an element") << "[<hi >]a[</hi>]" << "<hi >abc</hi>" << "[<hi >]abc[</hi>]";
        // Both pairs have the same spelling, so only their positions tell them apart. The edit
        // must not pass the element's tags on to the look-alike; the next row checks the reverse.
        QTest::newRow("look-alike beside an edited element stays text")
            << "[<hi >]a[</hi>] <hi >b</hi>" << "<hi >A</hi> <hi >b</hi>" << "[<hi >]A[</hi>] <hi >b</hi>";
        QTest::newRow("element beside an edited look-alike stays an element")
            << "<hi >a</hi> [<hi >]b[</hi>]" << "<hi >A</hi> <hi >b</hi>" << "<hi >A</hi> [<hi >]b[</hi>]";
        QTest::newRow("new tag-like text is text") << "[<ph >][</ph>] x" << "<ph ></ph> <hi >x</hi>" << "[<ph >][</ph>] <hi >x</hi>";
        // Tags are kept one by one and not in pairs: "</ph>" is still a known tag although its
        // start is gone.
        QTest::newRow("a deleted tag goes, its neighbour stays")
            << "[<hi >]a[</hi>][<ph >][</ph>]" << "<hi >a</hi></ph>" << "[<hi >]a[</hi>][</ph>]";
        QTest::newRow("a changed tag is text") << R"([<ph x="1">][</ph>])" << R"(<ph x="2"></ph>)" << R"(<ph x="2">[</ph>])";
        // The texts differ from the first character and agree again only at the last "</hi>". The
        // other three tags are therefore looked up in the changed part, in their old order.
        QTest::newRow("tags found again in order in a rewritten part")
            << "[<hi >]a[</hi>] [<hi >]b[</hi>]" << "x<hi >A</hi> <hi >B</hi>" << "x[<hi >]A[</hi>] [<hi >]B[</hi>]";
        QTest::newRow("tags taken out") << "[<hi >]a[</hi>] b" << "a b" << "a b";
        QTest::newRow("nothing left") << "[<hi >]a[</hi>]" << "" << "";
    }

    void keepsTheTagsThatStillStand()
    {
        QFETCH(QString, before);
        QFETCH(QString, text);
        QFETCH(QString, after);
        const TMXSegmentText edited = segmentOf(before).edited(text);
        // Holds even if no tag is left. A segment known to have no tags differs from one with
        // unknown tags, whose text would be guessed again.
        QVERIFY(edited.tagsKnown());
        QCOMPARE(edited.text(), text);
        QCOMPARE(marked(edited), after);
    }

    // No timing here (bench_SegmentMarkup measures it): segments that took the writer
    // quadratic time are written right, with recorded tags and with guessed ones.
    void writesDeepAndUnmatchedSegments_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("known"); // every "<...>" run a known tag, or the tags guessed
        QTest::addColumn<QString>("xml");
        // Large enough to expose a search that starts over for each tag: 20,000 tags times 20,000
        // steps are 400 million.
        constexpr int n = 20000;
        const QString deep = QStringLiteral("<hi >").repeated(n) + u'x' + QStringLiteral("</hi>").repeated(n);
        const QString deepXml = QStringLiteral("<hi>").repeated(n) + u'x' + QStringLiteral("</hi>").repeated(n);
        QTest::newRow("20,000 deep, known") << deep << true << deepXml;
        QTest::newRow("20,000 deep, guessed") << deep << false << deepXml;
        const QString bpt = QStringLiteral(R"(<bpt i="1">)").repeated(n);
        const QString escapedBpt = QStringLiteral(R"(&lt;bpt i="1"&gt;)").repeated(n);
        QTest::newRow("20,000 unmatched look-alikes, guessed") << bpt << false << escapedBpt;
        QTest::newRow("20,000 unmatched start tags, known") << bpt << true << escapedBpt;
        // Unclosed bpt starts must not swallow the rest as native code, so the hi behind them is
        // still an element.
        QTest::newRow("20,000 look-alikes before an element, guessed")
            << bpt + QStringLiteral("<hi >x</hi>") << false << escapedBpt + QStringLiteral("<hi>x</hi>");
        QTest::newRow("20,000 unmatched highlights, guessed")
            << QStringLiteral("<hi >").repeated(n) << false << QStringLiteral("&lt;hi &gt;").repeated(n);
        // The one end tag has to get past 20,000 open sub tags to reach its hi, and all of them
        // become text.
        QTest::newRow("20,000 open inside one element, known")
            << QStringLiteral("<hi >") + QStringLiteral("<sub >").repeated(n) + QStringLiteral("</hi>") << true
            << QStringLiteral("<hi>") + QStringLiteral("&lt;sub &gt;").repeated(n) + QStringLiteral("</hi>");
        // Each end tag looks for an open sub and finds none. Walking through all the open hi tags
        // every time would make this case quadratic.
        QTest::newRow("20,000 ends with nothing of their name open, known")
            << QStringLiteral("<hi >").repeated(n) + QStringLiteral("</sub>").repeated(n) << true
            << QStringLiteral("&lt;hi &gt;").repeated(n) + QStringLiteral("&lt;/sub&gt;").repeated(n);
    }

    void writesDeepAndUnmatchedSegments()
    {
        QFETCH(QString, text);
        QFETCH(bool, known);
        QFETCH(QString, xml);
        const TMXSegmentText segment = known ? TMXSegmentText(text, everyTagRun(text)) : TMXSegmentText::withUnknownTags(text);
        QCOMPARE(written(segment), xml);
    }

    // Nothing recurses on the way out or in, whatever the nesting depth.
    void nestingAHundredThousandDeepWritesAndReadsBack()
    {
        constexpr int n = 100000;
        // The text has 1,000,001 characters. One function call per level would need 100,000 nested
        // calls, which may exhaust the stack.
        const QString deep = QStringLiteral("<hi >").repeated(n) + u'x' + QStringLiteral("</hi>").repeated(n);
        const QList<TMXSegmentText> read =
            throughAFile({TMXSegmentText(deep, everyTagRun(deep)), TMXSegmentText::withUnknownTags(deep)});
        QCOMPARE(read.size(), 2);
        // The known and the guessed segment have the same text and must come back alike, with all
        // 200,000 tags at their old positions.
        for (const TMXSegmentText &segment : read) {
            QCOMPARE(segment.text(), deep);
            QCOMPARE(segment.tags(), everyTagRun(deep));
        }
    }
};

TARVEL_TEST_CLASS(tst_TMXSegmentMarkup)

#include "tst_TMXSegmentMarkup.moc"
