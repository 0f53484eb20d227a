/*
 * Tests how a segment's markup is gathered into tokens and hidden from the shown text, and how
 * positions in that text lead back into the segment. Rows mark known tags with square brackets,
 * and markedTokens() puts the same brackets around whole tokens, so the two columns show which
 * tags were merged. Other tests cover fromMarkup(), which finds tags in text from outside, and
 * segmentRange(), which turns a shown range into one in the segment.
 */
#include "SegmentTags.h"
#include <TestRunner.h>

#include <store/TMXSegmentMarkup.h>
#include <store/TMXSegmentText.h>

#include <QTest>

// Lets TextRange be stored in a QVariant and used as a column type of the test data. The macro has
// to stand outside any namespace and before that use.
Q_DECLARE_METATYPE(TextRange)

namespace {
// The segment with each run of markup, one token each, in brackets.
QString markedTokens(const TMXSegmentText &segment)
{
    QString text;
    // For token pieces isTag means the whole token, which can hold several tags and the native
    // code between them.
    for (const TMXSegmentText::Piece &piece : segment.tokenPieces())
        text += piece.isTag ? u'[' + piece.text.toString() + u']' : piece.text.toString();
    return text;
}

QString guessedTokens(const QString &text)
{
    return markedTokens(TMXSegmentText::withUnknownTags(text));
}
} // namespace

/*
 * How markup shows as tokens: a tag, or an element of native code with what it holds, is one
 * token; text from outside turns into tokens wherever it reads as markup; what is found in the
 * text as shown lies where it is shown in the segment.
 */
class tst_TMXSegmentTokens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void makesOneTokenPerRunOfMarkup_data()
    {
        QTest::addColumn<QString>("segment"); // known tags marked
        QTest::addColumn<QString>("tokens");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << "plain" << "plain" << "plain";
        QTest::newRow("tags of hi") << "[<hi >]bold[</hi>] text" << "[<hi >]bold[</hi>] text" << "bold text";
        // "<b>" is native code and belongs to the bpt token, so three pieces become one. The
        // content of hi, in the row above, is translatable text and stays outside the tokens.
        QTest::newRow("native code with its tags")
            << "Click [<bpt i=\"1\">]<b>[</bpt>]Save[<ept i=\"1\">]</b>[</ept>]"
            << "Click [<bpt i=\"1\"><b></bpt>]Save[<ept i=\"1\"></b></ept>]" << "Click Save";
        // Tokens that touch are not merged; each element remains a token of its own.
        QTest::newRow("neighbouring tokens") << "[<ph x=\"1\"/>][<ph x=\"2\"/>]a" << "[<ph x=\"1\"/>][<ph x=\"2\"/>]a" << "a";
        // The ph token takes in everything up to "</ph>", including the sub element and its text,
        // so only "!" is shown.
        QTest::newRow("sub in native code") << "[<ph >]{[<sub >]x[</sub>]}[</ph>]!" << "[<ph >{<sub >x</sub>}</ph>]!" << "!";
        // Without an end tag the token runs to the end of the segment, and "code" is hidden with
        // it.
        QTest::newRow("native code left open") << "a[<it >]code" << "a[<it >code]" << "a";
        QTest::newRow("text that only looks like a tag") << "<hi >escaped</hi> [<hi >]real[</hi>]"
                                                         << "<hi >escaped</hi> [<hi >]real[</hi>]"
                                                         << "<hi >escaped</hi> real";
    }

    void makesOneTokenPerRunOfMarkup()
    {
        QFETCH(QString, segment);
        QFETCH(QString, tokens);
        QFETCH(QString, shown);
        const TMXSegmentText s = segmentOf(segment);
        QCOMPARE(markedTokens(s), tokens);
        const QList<TMXSegmentMarkup::Tag> tags = s.tags();
        QCOMPARE(TMXSegmentMarkup::textWithoutMarkup(s.text(), tags), shown);
        // The shown text can be had in two ways, as a plain string or with the mapping back. Both
        // must agree, or ranges found in one would not fit the other.
        QCOMPARE(TMXSegmentMarkup::MarkupFreeText(s.text(), tags).text(), shown);
    }

    void guessesTheTokensOfTextAlone()
    {
        // g is not among the names the guess accepts, so its tags stay visible text.
        QCOMPARE(guessedTokens(QStringLiteral("Press <g id=\"1\">OK</g>")), QStringLiteral("Press <g id=\"1\">OK</g>"));
        QCOMPARE(guessedTokens(QStringLiteral("a <ph x=\"1\"/> <bpt i=\"1\"><b></bpt>")),
                 QStringLiteral("a [<ph x=\"1\"/>] [<bpt i=\"1\"><b></bpt>]"));
    }

    void turnsMarkupFromOutsideIntoTags_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tags"); // marked
        QTest::newRow("two spans") << "a <x> b <y>" << "a [<x>] b [<y>]";
        // Here any "<" up to the next ">" counts as a tag, even in a comparison. This is much
        // wider than the guess, which would leave this text alone.
        QTest::newRow("brackets far apart") << "1 < 2 and 3 > 2" << "1 [< 2 and 3 >] 2";
        QTest::newRow("no closing bracket") << "x < y" << "x < y";
        // The span starts at the first "<" and ends at the first ">"; the second "<" lies inside
        // it, and "c>" is left as text.
        QTest::newRow("nested angle brackets") << "<a<b>c>" << "[<a<b>]c>";
        QTest::newRow("empty element") << "<ph/>" << "[<ph/>]";
        // Elements take precedence over loose spans: "<b>" would be a tag by itself, but as native
        // code inside a bpt it stays text.
        QTest::newRow("native code stays in its element")
            << "Click <bpt i=\"1\"><b></bpt>Save" << "Click [<bpt i=\"1\">]<b>[</bpt>]Save";
        QTest::newRow("spans beside elements") << "<x><hi >a</hi>" << "[<x>][<hi >]a[</hi>]";
        QTest::newRow("no markup") << "plain" << "plain";
    }

    void turnsMarkupFromOutsideIntoTags()
    {
        QFETCH(QString, text);
        QFETCH(QString, tags);
        const TMXSegmentText segment = TMXSegmentText::fromMarkup(text);
        QVERIFY(segment.tagsKnown());
        QCOMPARE(segment.text(), text);
        QCOMPARE(marked(segment), tags);
    }

    void mapsShownRangesIntoTheSegment_data()
    {
        QTest::addColumn<QString>("segment");
        QTest::addColumn<TextRange>("shown");
        QTest::addColumn<TextRange>("inSegment");
        const QString click = QStringLiteral("[<bpt i=\"1\">]<b>[</bpt>]Click[<ept i=\"1\">]</b>[</ept>] here");
        // The first token runs over 20 characters, the second over 21.
        QTest::newRow("word after a token") << click << TextRange{0, 5} << TextRange{20, 5};
        // "Click here" starts at 20, behind the first token. Its length is 5 for the word, 21 for
        // the hidden token and 5 for " here", together 31.
        QTest::newRow("across a token") << click << TextRange{0, 10} << TextRange{20, 31};
        // Shown position 1 lies on both sides of the token. With text following, it maps to the
        // far side, 1 + 6 = 7; in the next row nothing follows, and it stays in front at 1.
        QTest::newRow("empty range before a token") << "a[<ph />]b" << TextRange{1, 0} << TextRange{7, 0};
        QTest::newRow("empty range at the end") << "a[<ph />]" << TextRange{1, 0} << TextRange{1, 0};
        QTest::newRow("no markup") << "plain" << TextRange{1, 3} << TextRange{1, 3};
        // A default range stands for a search without a result and must come back unchanged, not
        // as a place in the segment.
        QTest::newRow("not found") << "a[<ph />]b" << TextRange{} << TextRange{};
    }

    void mapsShownRangesIntoTheSegment()
    {
        QFETCH(QString, segment);
        QFETCH(TextRange, shown);
        QFETCH(TextRange, inSegment);
        const TMXSegmentText s = segmentOf(segment);
        const QList<TMXSegmentMarkup::Tag> tags = s.tags();
        QCOMPARE(TMXSegmentMarkup::MarkupFreeText(s.text(), tags).segmentRange(shown), inSegment);
    }
};

TARVEL_TEST_CLASS(tst_TMXSegmentTokens)
#include "tst_TMXSegmentTokens.moc"
