/*
 * Checks how a segment's text becomes a document in which a run of markup is one character, and a
 * table cell in which it is a short label, and that nothing is lost on the way back. The document
 * tests load a segment with setSegment() and compare what segment() returns with what they expect.
 * The cell and range tests call the mapping functions directly, since the same word has different
 * positions in text, cell and document.
 */
#include <TestRunner.h>

#include <widgets/SegmentTokens.h>

#include <store/RecordStore.h>
#include <store/TMXLoad.h>
#include <store/TMXModelObject_TUV.h>

#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

Q_DECLARE_METATYPE(TextRange)

namespace {
// What a document shows: text as it is, each token as its label in brackets.
QString shown(const QTextDocument &document)
{
    QString text;
    const TMXSegmentText segment = SegmentTokens::segment(&document);
    // characterCount() includes the paragraph separator that ends every QTextDocument, so the last
    // position is left out; an empty document gives an empty string.
    for (int at = 0; at < document.characterCount() - 1; ++at) {
        if (const std::optional<TMXSegmentText> token = SegmentTokens::tokenAt(&document, at))
            text += u'[' + SegmentTokens::tagLabel(token->text()) + u']';
        else
            text += document.characterAt(at) == QChar::ParagraphSeparator ? QChar(u'¶') : document.characterAt(at);
    }
    return text;
}

// Takes the first cell of each tab-separated line whose second cell is "1", passing over lines
// that start with '#'. A file that can't be opened gives an empty list, which makes the corpus
// test's data slot skip.
QStringList wellFormedCorpusFiles()
{
    QFile expected(QStringLiteral(TARVEL_CORPUS_DIR "/expected.tsv"));
    QStringList files;
    if (!expected.open(QIODevice::ReadOnly | QIODevice::Text))
        return files;
    while (!expected.atEnd()) {
        const QList<QByteArray> cells = expected.readLine().trimmed().split('\t');
        if (cells.size() >= 2 && !cells[0].startsWith('#') && cells[1] == "1")
            files << QString::fromUtf8(cells[0]);
    }
    return files;
}
} // namespace

/*
 * Segments as documents of text and tag tokens, and as the cells of tables show them: every
 * run of markup one token, the way back giving the very segment, ranges of the text shown
 * where the cell shows them.
 */
class tst_SegmentTokens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void showsMarkupAsTokens_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("characters");
        QTest::newRow("two tags") << "a <x> b <y>" << "a [<x>] b [<y>]" << 7;
        // The markup runs from '<' to '>', so "1 ", one token and " 2" make 5 characters. The
        // label keeps the first 7 characters of the markup, "< 2 and", and adds an ellipsis.
        QTest::newRow("long tag, label cut") << "1 < 2 and 3 > 2" << QString::fromUtf16(u"1 [< 2 and…] 2") << 5;
        QTest::newRow("no closing bracket") << "x < y" << "x < y" << 5;
        // The token ends at the first '>', which leaves "c>" as text: one token and two characters
        // make 3.
        QTest::newRow("nested angle brackets") << "<a<b>c>" << "[<a<b>]c>" << 3;
        // The native code inside the bpt element belongs to the same token: 6 characters, one
        // token and 4 characters make 11.
        QTest::newRow("element with native code") << "Click <bpt i=\"1\"><b></bpt>Save"
                                                  << QString::fromUtf16(u"Click [<bpt i=…]Save") << 11;
        // CR LF, a lone CR and a lone LF each show as one paragraph break, so CR LF counts once in
        // the 7.
        QTest::newRow("line breaks kept") << "a\r\n<ph/>\rb\nc" << QString::fromUtf16(u"a¶[<ph/>]¶b¶c") << 7;
        // U+FFFC is the character Qt uses for inline objects in a document; one that comes from
        // the text must not be taken for a token.
        QTest::newRow("object character as text") << QString::fromUtf16(u"a\uFFFCb") << QString::fromUtf16(u"a\uFFFCb") << 3;
    }

    void showsMarkupAsTokens()
    {
        QFETCH(QString, markup);
        QFETCH(QString, shown);
        QFETCH(int, characters);
        QTextDocument document;
        const TMXSegmentText segment = TMXSegmentText::fromMarkup(markup);
        SegmentTokens::setSegment(&document, segment, QFont());
        // The fetched variable hides the helper of the same name, hence the global scope.
        QCOMPARE(::shown(document), shown);
        QCOMPARE(document.characterCount() - 1, characters);
        QCOMPARE(SegmentTokens::segment(&document), segment);
    }

    void showsTheTagsASegmentKnows()
    {
        // Escaped text that reads like a tag is no tag of the segment: it stays text.
        QTextDocument document;
        // Only the two listed ranges are tags, at 15 to 19 and 21 to 25 in the text; the b pair
        // has no range.
        const TMXSegmentText escaped(QStringLiteral("<b>literal</b> <hi >x</hi>"), {{15, 5}, {21, 5}});
        SegmentTokens::setSegment(&document, escaped, QFont());
        QCOMPARE(shown(document), QStringLiteral("<b>literal</b> [<hi >]x[</hi>]"));
        QCOMPARE(SegmentTokens::segment(&document), escaped);
        // Both numbers are document positions, the second one past the end: 3 to 16 is 14
        // characters. The one at 15 is a token that gives back its 5 characters, so the text has
        // 18.
        QCOMPARE(SegmentTokens::segment(&document, 3, 17).text(), QStringLiteral("literal</b> <hi >x"));
    }

    void labelsTags_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("label");
        QTest::newRow("short") << "<x>" << "<x>";
        QTest::newRow("seven characters") << "<ph x/>" << "<ph x/>";
        QTest::newRow("longer") << "<bpt i=\"1\">" << QString::fromUtf16(u"<bpt i=…");
        QTest::newRow("line break in it") << "<a\nb>" << "<a b>";
    }

    void labelsTags()
    {
        QFETCH(QString, markup);
        QFETCH(QString, label);
        QCOMPARE(SegmentTokens::tagLabel(markup), label);
    }

    void showsCellsWithTokenLabels_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<TextRange>("range");
        QTest::addColumn<TextRange>("cellRange");
        const QString nbsp(QChar(0xA0));
        const QString clickSave = QStringLiteral("Click <bpt i=\"1\"><b></bpt>Save");
        // The label with its ellipsis is 8 characters, and a no-break space on each side makes 10.
        // That puts "Save" at 6 + 10 = 16 in the cell, though it is at 26 in the text.
        const QString bpt = nbsp + QString::fromUtf16(u"<bpt i=…") + nbsp; // 10 characters
        QTest::newRow("no markup") << "plain" << "plain" << TextRange{1, 2} << TextRange{1, 2};
        QTest::newRow("word after a token") << clickSave << "Click " + bpt + "Save" << TextRange{26, 4} << TextRange{16, 4};
        QTest::newRow("across a token") << clickSave << "Click " + bpt + "Save" << TextRange{0, 30} << TextRange{0, 20};
        QTest::newRow("inside a token") << clickSave << "Click " + bpt + "Save" << TextRange{8, 3} << TextRange{6, 10};
        QTest::newRow("escaped-looking text") << "a <b> c" << "a <b> c" << TextRange{2, 3} << TextRange{2, 3};
    }

    void showsCellsWithTokenLabels()
    {
        QFETCH(QString, text);
        QFETCH(QString, cell);
        QFETCH(TextRange, range);
        QFETCH(TextRange, cellRange);
        QCOMPARE(SegmentTokens::cellText(text), cell);
        const StyledString styled = SegmentTokens::cellString(text, QTextCharFormat());
        QCOMPARE(styled.text(), cell);
        for (const TextRange &token : SegmentTokens::tokenRanges(styled))
            QVERIFY(styled.text().sliced(token.location, token.length).startsWith(QChar(0xA0)));
        QCOMPARE(SegmentTokens::cellRange(text, range), cellRange);
    }

    // A range of the text marks what shows it in the segment's document.
    void mapsRangesOntoTheDocument_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TextRange>("range");
        QTest::addColumn<TextRange>("shown");
        const QString clickSave = QStringLiteral("Click <bpt i=\"1\"><b></bpt>Save");
        QTest::newRow("no markup") << "plain" << TextRange{1, 2} << TextRange{1, 2};
        // The element's 20 characters of text are one character in the document, so 26 - 19 = 7.
        QTest::newRow("word after a token") << clickSave << TextRange{26, 4} << TextRange{7, 4};
        QTest::newRow("across a token") << clickSave << TextRange{0, 30} << TextRange{0, 11};
        QTest::newRow("inside a token takes it") << clickSave << TextRange{8, 3} << TextRange{6, 1};
        QTest::newRow("after a CR LF") << "a\r\nfile" << TextRange{3, 4} << TextRange{2, 4};
    }

    void mapsRangesOntoTheDocument()
    {
        QFETCH(QString, text);
        QFETCH(TextRange, range);
        QFETCH(TextRange, shown);
        QCOMPARE(SegmentTokens::documentRanges(TMXSegmentText::withUnknownTags(text), {range}), QList<TextRange>{shown});
    }

    // Both tags are equal, so the cell must keep the border between them for two ranges to come
    // out instead of one.
    void neighbouringTokensStayApartInCells()
    {
        const StyledString styled = SegmentTokens::cellString(QStringLiteral("<ph x=\"1\"/><ph x=\"1\"/>"), QTextCharFormat());
        QCOMPARE(SegmentTokens::tokenRanges(styled).size(), 2);
    }

    void replacesATokenByOtherMarkup()
    {
        QTextDocument document;
        SegmentTokens::setSegment(&document, TMXSegmentText::fromMarkup(QStringLiteral("a<x>b")), QFont());
        // Position 0 holds the letter a, not a token, so the replacement is refused and the
        // document stays as it was.
        QVERIFY(!SegmentTokens::replaceToken(&document, 0, TMXSegmentText::fromMarkup(QStringLiteral("<y>"))));
        // The new markup may hold several tokens and text between them: here one character becomes
        // three.
        QVERIFY(SegmentTokens::replaceToken(&document, 1, TMXSegmentText::fromMarkup(QStringLiteral("<ph x=\"2\"/> <z>"))));
        QCOMPARE(shown(document), QStringLiteral("a[<ph x=\"…] [<z>]b"));
        QCOMPARE(SegmentTokens::segment(&document).text(), QStringLiteral("a<ph x=\"2\"/> <z>b"));
    }

    void corpusSegmentsComeBackWhole_data()
    {
        QTest::addColumn<QString>("path");
        // Nested hi, sub in bpt, empty ph and escaped text that reads like elements.
        QTest::newRow("inline-markup.tmx") << QStringLiteral(TEST_DATA_DIR "/inline-markup.tmx");
        const QStringList files = wellFormedCorpusFiles();
        if (files.isEmpty())
            QSKIP("no shared TMX corpus in " TARVEL_CORPUS_DIR);
        for (const QString &file : files)
            QTest::newRow(qPrintable(file)) << QStringLiteral(TARVEL_CORPUS_DIR "/") + file;
    }

    // Text to tokens and back is the identity on every segment, text and tags.
    void corpusSegmentsComeBackWhole()
    {
        QFETCH(QString, path);
        RecordStore store;
        store.setUndoManager(nullptr);
        QVERIFY(!TMXLoad::loadFile(store, path).hasError);
        // One document serves every segment, so setSegment() must leave nothing of the one before.
        QTextDocument document;
        const QFont font;
        for (TMXModelObject *record : store.fetch(store.model().tuv(), {}, {})) {
            const TMXSegmentText segment = static_cast<TMXModelObject_TUV *>(record)->segText();
            SegmentTokens::setSegment(&document, segment, font);
            const TMXSegmentText back = SegmentTokens::segment(&document);
            // Text and tags are compared separately, since the text alone would match even if a
            // tag came back as plain characters.
            QCOMPARE(back.text(), segment.text());
            QCOMPARE(back.tags(), segment.tags());
        }
    }
};

TARVEL_TEST_CLASS(tst_SegmentTokens)
#include "tst_SegmentTokens.moc"
