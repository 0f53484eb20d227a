/*
 * Covers the highlighting of a search term in styled text: finding the ranges, colouring them,
 * shortening a long text so that the first match stays in view, measuring the text, and reading
 * colours and sizes from the settings. Ranges are written as short strings such as "4+3", and a
 * styled result is turned into a string with one letter per code unit, so expected values can be
 * read in the tables. Tests of the shortening pass in a simple measure of ten per code unit, while
 * others use real font metrics.
 */
#include <TestRunner.h>

#include <lookup/HighlightSearchTermHelper.h>
#include <lookup/SearchTermHighlightStyle.h>
#include <lookup/StyledString.h>

#include <foundation/Settings.h>

#include <QFont>
#include <QFontMetricsF>
#include <QTest>

#include <memory>

namespace {

// The three colours differ from one another, since styleMap() tells the kinds of marking apart by
// colour alone.
const QColor kMatch(0xff, 0xc8, 0x00);
const QColor kExact(0xff, 0x40, 0x40);
const QColor kText(0xf0, 0xf0, 0xf0);
const QChar kEllipsis(0x2026);

QString u(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// "4+3 19+3": location+length pairs.
QList<TextRange> ranges(const QString &list)
{
    // Empty parts are skipped, so an empty string stands for no ranges at all.
    QList<TextRange> result;
    for (const QString &item : list.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(u'+');
        result.append({parts.at(0).toLongLong(), parts.at(1).toLongLong()});
    }
    return result;
}

// The reverse of ranges(): comparing strings makes a failed check show both lists in readable
// form.
QString describe(const QList<TextRange> &list)
{
    QStringList items;
    for (const TextRange &range : list)
        items.append(QStringLiteral("%1+%2").arg(range.location).arg(range.length));
    return items.join(u' ');
}

// One letter per code unit: '.' text colour, 'm' match colour, 'e' whole-term colour, '?'
// any other; upper case (or '*' for '.') where bold.
QString styleMap(const StyledString &s)
{
    QString map;
    for (qsizetype i = 0; i < s.length(); ++i) {
        const QTextCharFormat format = s.formatAt(i);
        const QColor colour = format.foreground().color();
        // A missing foreground counts as the text colour, so plain text gives '.' whether or not
        // its colour was set.
        QChar letter = !format.hasProperty(QTextFormat::ForegroundBrush) || colour == kText ? u'.'
                       : colour == kMatch                                                   ? u'm'
                       : colour == kExact                                                   ? u'e'
                                                                                            : u'?';
        // A dot has no upper case, so bold text in the text colour needs a sign of its own.
        if (format.fontWeight() == QFont::Bold)
            letter = letter == u'.' ? u'*' : letter.toUpper();
        map.append(letter);
    }
    return map;
}

// The runs cover the text in order, without gaps, empty runs or equal neighbours.
bool runsAreWellFormed(const StyledString &s)
{
    qsizetype next = 0;
    const QTextCharFormat *previous = nullptr;
    for (const QTextLayout::FormatRange &run : s.formats()) {
        // Each run has to start where the one before ended. Two neighbours with the same format
        // should have been one run, so they fail too.
        if (run.start != next || run.length <= 0 || (previous && *previous == run.format))
            return false;
        next = run.start + run.length;
        previous = &run.format;
    }
    // The last run must reach the end of the text; an empty text without runs passes, with 0 on
    // both sides.
    return next == s.length();
}

QTextCharFormat baseFormat()
{
    QTextCharFormat format;
    format.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    format.setForeground(kText);
    return format;
}

// Ten code units per letter, so a rectangle's width reads as a number of characters.
qreal tenPerCodeUnit(const StyledString &s, const QSizeF &)
{
    // Ignores the limit it is given. The 80-letter text measures 800, and a rectangle 300 wide
    // holds 30 characters.
    return 10.0 * s.length();
}

const QString kAlphabet80 = QStringLiteral("abcdefghij").repeated(8);

const QList<TextRange> kNone;

} // namespace

class tst_HighlightSearchTermHelper : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this after each data row, also after a failed one, so settings changed by a row
    // do not reach the next.
    void cleanup()
    {
        for (const char *key : {"searchTermColor", "exactSearchTermColor", "boldSearchTerms", "tmxFontSize"})
            Settings::shared().resetToFactoryValue(QString::fromLatin1(key));
    }

    void rangesOfSearchTerm_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("string");
        QTest::addColumn<uint>("options");
        QTest::addColumn<QString>("expected");

        // Options are given as plain numbers here: 1 ignores case, 128 ignores diacritics and 129
        // does both, as the rows further down show.
        QTest::newRow("every occurrence") << "cat" << "The cat sat on the cat" << 0u << "4+3 19+3";
        // The search goes on at the end of each match, at 2 and then 4, where the single letter
        // left is too short.
        QTest::newRow("continues after a match") << "aa" << "aaaaa" << 0u << "0+2 2+2";
        // After the match at 1 the search resumes at 4, so the "ana" starting at 3 is passed over.
        QTest::newRow("no overlapping match") << "ana" << "banana" << 0u << "1+3";
        QTest::newRow("case counts") << "CAT" << "Cat cat" << 0u << "";
        QTest::newRow("case-insensitive") << "CAT" << "Cat cat" << 1u << "0+3 4+3";
        QTest::newRow("diacritic-insensitive, case-sensitive")
            << "Cafe" << u(u"café Café") << 128u << "5+4";
        QTest::newRow("both insensitive") << "CAFE" << u(u"café Café") << 129u << "0+4 5+4";
        // An exact search compares code units: the composed é is one, the text has an e and a
        // separate accent.
        QTest::newRow("decomposed accent, exact") << u(u"é") << u(u"cafe\u0301") << 0u << "";
        // The first match takes two units, the letter and its accent at 3 and 4; the plain e at 6
        // takes one.
        QTest::newRow("decomposed accent covered whole") << u(u"e") << u(u"cafe\u0301 e") << 128u << "3+2 6+1";
        // The ß at 4 matches both letters of the term in one unit. The two s of the second word,
        // at 11, take two.
        QTest::newRow("sharp s matches two letters") << "ss" << u(u"Straße strasse") << 1u << "4+1 11+2";
        QTest::newRow("surrogate pairs") << u(u"😀") << u(u"a😀b😀") << 0u << "1+2 4+2";
        QTest::newRow("after a surrogate pair") << "b" << u(u"😀b") << 0u << "2+1";
        QTest::newRow("term longer than string") << "cats" << "cat" << 0u << "";
        QTest::newRow("empty term") << "" << "cat" << 0u << "";
        QTest::newRow("null term") << QString() << "cat" << 1u << "";
        QTest::newRow("empty string") << "cat" << "" << 0u << "";
    }

    void rangesOfSearchTerm()
    {
        QFETCH(QString, term);
        QFETCH(QString, string);
        QFETCH(uint, options);
        QFETCH(QString, expected);
        QCOMPARE(describe(HighlightSearchTermHelper::rangesOfSearchTerm(term, string, options)), expected);
    }

    void matchAndWholeTermStyles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("matches");
        QTest::addColumn<QString>("exactMatches");
        QTest::addColumn<QColor>("matchColour");
        QTest::addColumn<QColor>("exactColour");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("expected");

        // The words of the term lie at 2+5, 8+3 and 18+5. The whole term, 2+9, also covers the
        // space at 7, which belongs to no matched word.
        const QString blackCat = QStringLiteral("a black cat and a black dog");
        QTest::newRow("whole term wins over matched words")
            << blackCat << "2+5 8+3 18+5" << "2+9" << kMatch << kExact << true << "..EEEEEEEEE.......MMMMM....";
        QTest::newRow("without bold") << blackCat << "2+5 8+3 18+5" << "2+9" << kMatch << kExact << false
                                      << "..eeeeeeeee.......mmmmm....";
        // Without a colour of its own the whole term is only made bold. The two words keep the
        // match colour, and the space between them, shown as '*', stays in the text colour.
        QTest::newRow("whole term without colour keeps the match colour")
            << blackCat << "2+5 8+3 18+5" << "2+9" << kMatch << QColor() << true << "..MMMMM*MMM.......MMMMM....";
        // With neither colour nor bold for matches, the second "black" stays plain; only the
        // whole-term range shows.
        QTest::newRow("matches without colour or bold mark nothing")
            << blackCat << "2+5 18+5" << "2+9" << QColor() << kExact << false << "..eeeeeeeee................";
        // An invalid colour leaves out the colouring but not the bold, hence '*' rather than 'M'.
        QTest::newRow("matches without colour are still bold")
            << blackCat << "18+5" << "" << QColor() << kExact << true << "..................*****....";
        QTest::newRow("whole-term ranges alone") << blackCat << "" << "18+5" << kMatch << kExact << false
                                                 << "..................eeeee....";
        // The ranges cover 0 to 2 and 2 to 4 and together mark five letters; the shared one must
        // not split or repeat a run.
        QTest::newRow("overlapping matches") << "abcdef" << "0+3 2+3" << "" << kMatch << kExact << false << "mmmmm.";
        // 1+10 is cut to the units 1 and 2, and 2+5 to the unit 2, where the whole-term colour
        // wins.
        QTest::newRow("ranges clipped to the text") << "abc" << "1+10" << "2+5" << kMatch << kExact << false << ".me";
        // A range that starts at the end of the text or beyond it, even at the largest int, marks
        // nothing and causes no error.
        QTest::newRow("ranges outside the text") << "abc" << "3+2 2147483647+0" << "7+1" << kMatch << kExact << true
                                                 << "...";
        QTest::newRow("surrogate pair marked whole") << u(u"a😀b") << "1+2" << "" << kMatch << kExact << false
                                                     << ".mm.";
        QTest::newRow("empty text") << "" << "0+3" << "0+3" << kMatch << kExact << true << "";
    }

    void matchAndWholeTermStyles()
    {
        QFETCH(QString, text);
        QFETCH(QString, matches);
        QFETCH(QString, exactMatches);
        QFETCH(QColor, matchColour);
        QFETCH(QColor, exactColour);
        QFETCH(bool, bold);
        QFETCH(QString, expected);

        const StyledString source(text, baseFormat());
        // The invalid text and background colours ask for no change of either, and with keeping in
        // view off and an empty rectangle the text is never shortened.
        const StyledString result = HighlightSearchTermHelper::string(
            source, QColor(), ranges(matches), ranges(exactMatches), matchColour, exactColour, QColor(), bold, false,
            QRectF());
        QCOMPARE(result.text(), text);
        QCOMPARE(styleMap(result), expected);
        QVERIFY(runsAreWellFormed(result));
        for (qsizetype i = 0; i < result.length(); ++i) {
            // Highlighting must keep the font of the source and, with no background colour given,
            // must not set a background.
            QCOMPARE(result.formatAt(i).font().family(), baseFormat().font().family());
            QVERIFY(!result.formatAt(i).hasProperty(QTextFormat::BackgroundBrush));
        }
    }

    void firstCharacterFormatTextAndBackgroundColour()
    {
        QTextCharFormat second;
        second.setFontItalic(true);
        second.setForeground(Qt::blue);
        StyledString source(QStringLiteral("one two three"), baseFormat());
        // The middle word "two" becomes italic and blue, so its formatting shows whether the
        // result follows the first character or each one.
        source.mergeFormat({4, 3}, second);
        // Kept for checking that string() works on a copy and leaves its source as it was.
        const StyledString before = source;

        const QColor textColour(Qt::white);
        const QColor background(0x20, 0x20, 0x60);
        const StyledString result = HighlightSearchTermHelper::string(
            source, textColour, ranges(QStringLiteral("0+3")), ranges(QStringLiteral("8+5")), kMatch, kExact,
            background, false, false, QRectF());

        QCOMPARE(source, before);
        QVERIFY(runsAreWellFormed(result));
        // Three runs: the match on 0 to 2, plain text on 3 to 7 and the whole-term range on 8 to
        // 12. A fourth would mean that the italic word had kept its own format.
        QCOMPARE(result.formats().size(), 3);
        for (qsizetype i = 0; i < result.length(); ++i) {
            const QTextCharFormat format = result.formatAt(i);
            const bool marked = i < 3 || i >= 8;
            QVERIFY(!format.fontItalic());
            QCOMPARE(format.font().pointSize(), 12);
            // The given text colour replaces the blue and the base colour alike, except where a
            // marking sets its own.
            QCOMPARE(format.foreground().color(), i < 3 ? kMatch : i >= 8 ? kExact : textColour);
            // The background belongs to the marked ranges only; text between them must not even
            // carry an empty one.
            QCOMPARE(format.hasProperty(QTextFormat::BackgroundBrush), marked);
            if (marked)
                QCOMPARE(format.background().color(), background);
        }
    }

    void firstMatchKeptInView_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("matches");
        QTest::addColumn<QString>("exactMatches");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<bool>("keepVisible");
        QTest::addColumn<QString>("expectedText");
        QTest::addColumn<QString>("expectedMap");

        const QString text = kAlphabet80;
        // Room for 30 characters at ten each. The rectangle does not start at the origin, and only
        // its size may count.
        const QRectF thirty(5, 5, 300, 18);
        const auto plain = [](qsizetype n) { return QString(n, u'.'); };
        // The match at 40 keeps the ten characters before it. The first 30 are replaced by one
        // ellipsis, so the match moves to 1 + 10 = 11 and 37 units follow it.
        QTest::newRow("cut before a match that does not fit")
            << text << "40+3" << "" << thirty << true << kEllipsis + text.mid(30) << plain(11) + "MMM" + plain(37);
        // The text measures 800, so one unit less forces the cut; the next row, at exactly 800,
        // still fits.
        QTest::newRow("a text one unit too wide is cut")
            << text << "40+3" << "" << QRectF(0, 0, 799, 18) << true << kEllipsis + text.mid(30)
            << plain(11) + "MMM" + plain(37);
        QTest::newRow("a text that fits is unchanged")
            << text << "40+3" << "" << QRectF(0, 0, 800, 18) << true << text << plain(40) + "MMM" + plain(37);
        QTest::newRow("match at 8 is not cut")
            << text << "8+3" << "" << thirty << true << text << plain(8) + "MMM" + plain(69);
        // Keeping ten characters before a match at 10 leaves nothing to cut, so the text stays
        // whole although it is far too wide for the rectangle.
        QTest::newRow("match at 10 is not cut")
            << text << "10+3" << "" << thirty << true << text << plain(10) + "MMM" + plain(67);
        // Here one character goes and the ellipsis takes its place, so the length and the position
        // of the match stay the same.
        QTest::newRow("match at 11 gives one character to the ellipsis")
            << text << "11+3" << "" << thirty << true << kEllipsis + text.mid(1) << plain(11) + "MMM" + plain(66);
        QTest::newRow("not asked") << text << "40+3" << "" << thirty << false << text << plain(40) + "MMM" + plain(37);
        QTest::newRow("zero rectangle") << text << "40+3" << "" << QRectF() << true << text
                                        << plain(40) + "MMM" + plain(37);
        QTest::newRow("no match") << text << "" << "" << thirty << true << text << plain(80);
        // The cut follows the whole-term range at 40, not the earlier match at 5, which disappears
        // with the first 30 characters. The match at 60 ends up at 31.
        QTest::newRow("whole-term range before an earlier match")
            << text << "5+3 60+2" << "40+5" << thirty << true << kEllipsis + text.mid(30)
            << plain(11) + "EEEEE" + plain(15) + "MM" + plain(18);
        // The matches come in the wrong order; the cut must go by the lowest location, 40, and not
        // by the first in the list, or it would fall at 40 instead of 30.
        QTest::newRow("earliest of unordered matches")
            << text << "50+3 40+3" << "" << thirty << true << kEllipsis + text.mid(30)
            << plain(11) + "MMM" + plain(7) + "MMM" + plain(27);
        // The match at the very start is cut away, but the ellipsis takes over its colour and
        // bold, shown as the leading M.
        QTest::newRow("ellipsis takes the format of the first character cut")
            << text << "0+3" << "40+3" << thirty << true << kEllipsis + text.mid(30)
            << "M" + plain(10) + "EEE" + plain(37);

        // The emoji fills units 29 and 30, so a cut at 30 would split it. It moves back to 29, one
        // more unit stays, and the match lands at 12 instead of 11.
        const QString pair = QString(29, u'x') + u(u"😀") + QString(49, u'y');
        QTest::newRow("surrogate pair at the cut stays whole")
            << pair << "40+3" << "" << thirty << true << kEllipsis + pair.mid(29) << plain(12) + "MMM" + plain(37);
        // The same layout with an e at 29 and its combining accent at 30: cutting between them
        // would leave the accent hanging on the ellipsis.
        const QString mark = QString(29, u'x') + u(u"e\u0301") + QString(49, u'y');
        QTest::newRow("accent at the cut stays with its letter")
            << mark << "40+3" << "" << thirty << true << kEllipsis + mark.mid(29) << plain(12) + "MMM" + plain(37);
    }

    void firstMatchKeptInView()
    {
        QFETCH(QString, text);
        QFETCH(QString, matches);
        QFETCH(QString, exactMatches);
        QFETCH(QRectF, rect);
        QFETCH(bool, keepVisible);
        QFETCH(QString, expectedText);
        QFETCH(QString, expectedMap);

        QList<QSizeF> limits;
        // Records the limit of each call so that it can be checked afterwards, and leaves the
        // measuring to the simple rule.
        const auto measure = [&limits](const StyledString &s, const QSizeF &limit) {
            limits.append(limit);
            return tenPerCodeUnit(s, limit);
        };
        const StyledString result = HighlightSearchTermHelper::string(
            StyledString(text, baseFormat()), QColor(), ranges(matches), ranges(exactMatches), kMatch, kExact,
            QColor(), true, keepVisible, rect, measure);
        QCOMPARE(result.text(), expectedText);
        QCOMPARE(styleMap(result), expectedMap);
        QVERIFY(runsAreWellFormed(result));
        // Measuring must be given the helper's own width limit with the height of the rectangle,
        // not the width being tested for. Rows that never measure leave the list empty and pass
        // here.
        for (const QSizeF &limit : std::as_const(limits))
            QCOMPARE(limit, QSizeF(HighlightSearchTermHelper::MeasuringWidthLimit, rect.height()));
    }

    void measuredWidth_data()
    {
        QTest::addColumn<QStringList>("runs");   // text of each run
        QTest::addColumn<QList<int>>("sizes");   // point size of each run's font
        QTest::addColumn<QStringList>("widest"); // the pieces, with their run's size, of the widest line
        QTest::addColumn<QList<int>>("widestSizes");

        QTest::newRow("one line") << QStringList{"The cat sat on the mat"} << QList<int>{12}
                                  << QStringList{"The cat sat on the mat"} << QList<int>{12};
        QTest::newRow("runs in two sizes") << QStringList{"small ", "large"} << QList<int>{10, 20}
                                           << QStringList{"small ", "large"} << QList<int>{10, 20};
        // Both the newline and the Unicode line separator end a line, so the width is that of the
        // middle one alone.
        QTest::newRow("widest of the lines") << QStringList{"short\nmuch longer line\u2028mid"} << QList<int>{12}
                                             << QStringList{"much longer line"} << QList<int>{12};
        // The lines are "ab", "cdefgh" and "i". The middle one starts in the 12-point run and ends
        // in the 16-point one, so its width is the sum of two pieces in different fonts.
        QTest::newRow("a line across runs") << QStringList{"ab\ncd", "efgh\ni"} << QList<int>{12, 16}
                                            << QStringList{"cd", "efgh"} << QList<int>{12, 16};
    }

    void measuredWidth()
    {
        QFETCH(QStringList, runs);
        QFETCH(QList<int>, sizes);
        QFETCH(QStringList, widest);
        QFETCH(QList<int>, widestSizes);

        const auto fontOfSize = [](int size) { return QFont(QStringLiteral("DejaVu Sans"), size); };
        StyledString s;
        for (qsizetype i = 0; i < runs.size(); ++i) {
            QTextCharFormat format;
            format.setFont(fontOfSize(sizes.at(i)));
            const qsizetype at = s.length();
            // Replacing an empty range at the end appends the run, and the format is then merged
            // onto just that new part.
            s.replaceCharacters({at, 0}, runs.at(i));
            s.mergeFormat({at, runs.at(i).size()}, format);
        }
        qreal expected = 0;
        for (qsizetype i = 0; i < widest.size(); ++i)
            expected += QFontMetricsF(fontOfSize(widestSizes.at(i))).horizontalAdvance(widest.at(i));
        // Guards against a font without usable metrics, where two zero widths would agree and
        // prove nothing.
        QVERIFY(expected > 0);
        const QSizeF limit(HighlightSearchTermHelper::MeasuringWidthLimit, 20);
        QCOMPARE(HighlightSearchTermHelper::measuredWidth(s, limit), expected);
        // A limit below the real width caps the result: at half the width, exactly that half comes
        // back.
        QCOMPARE(HighlightSearchTermHelper::measuredWidth(s, QSizeF(expected / 2, 20)), expected / 2);
    }

    void fontMeasureDecidesTheCut_data()
    {
        // The rectangle is made from the width measured at run time, so the rows do not depend on
        // the metrics of the font installed.
        QTest::addColumn<qreal>("widthFactor"); // of the text's measured width
        QTest::addColumn<bool>("cut");

        QTest::newRow("half as wide") << 0.5 << true;
        QTest::newRow("a little narrower") << 0.9 << true;
        QTest::newRow("a little wider") << 1.05 << false;
        QTest::newRow("wider") << 1.5 << false;
    }

    void fontMeasureDecidesTheCut()
    {
        QFETCH(qreal, widthFactor);
        QFETCH(bool, cut);

        QTextCharFormat format = baseFormat();
        format.setFontWeight(QFont::Bold); // bold throughout, so marking the match keeps the width
        const qreal width = QFontMetricsF(format.font()).horizontalAdvance(kAlphabet80);
        QVERIFY(width > 0);
        // No measure is passed here, so the width comes from the helper's default and has to agree
        // closely with the font metrics computed above.
        const StyledString result = HighlightSearchTermHelper::string(
            StyledString(kAlphabet80, format), QColor(), ranges(QStringLiteral("40+3")), kNone, kMatch, kExact,
            QColor(), true, true, QRectF(0, 0, width * widthFactor, 18));
        // The match at 40 again keeps ten characters before it, so a cut drops the first 30.
        QCOMPARE(result.text(), cut ? kEllipsis + kAlphabet80.mid(30) : kAlphabet80);
    }

    void archivedColours_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QColor>("expected");

        const QColor translucent(10, 20, 30, 40);
        QTest::newRow("archive") << QVariant(SearchTermHighlightStyle::archivedColor(translucent)) << translucent;
        QTest::newRow("archive of a named colour")
            << QVariant(SearchTermHighlightStyle::archivedColor(QColor(Qt::red))) << QColor(Qt::red);
        QTest::newRow("hex name") << QVariant(QStringLiteral("#ffc83c")) << QColor(0xff, 0xc8, 0x3c);
        QTest::newRow("colour name") << QVariant(QStringLiteral("orange")) << QColor(0xff, 0xa5, 0x00);
        QTest::newRow("colour value") << QVariant(QColor(Qt::green)) << QColor(Qt::green);
        // An archive that ends too early must give an invalid colour, not one with some components
        // left at zero.
        QTest::newRow("truncated archive")
            << QVariant(SearchTermHighlightStyle::archivedColor(translucent).chopped(2)) << QColor();
        // Bytes after a complete archive spoil it too, so decoding has to check that nothing
        // remains.
        QTest::newRow("trailing bytes")
            << QVariant(SearchTermHighlightStyle::archivedColor(translucent) + QByteArray("xy")) << QColor();
        QTest::newRow("not a colour name") << QVariant(QStringLiteral("no such colour")) << QColor();
        // A number is not taken for a colour, although a QRgb is one as well.
        QTest::newRow("number") << QVariant(42) << QColor();
        QTest::newRow("nothing") << QVariant() << QColor();
    }

    void archivedColours()
    {
        QFETCH(QVariant, value);
        QFETCH(QColor, expected);
        const QColor colour = SearchTermHighlightStyle::colorFromArchive(value);
        // Validity is checked first because an invalid QColor still returns a value from rgba(),
        // which would look like black.
        QCOMPARE(colour.isValid(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(colour.rgba(), expected.rgba());
    }

    void styleFromSettings_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value"); // invalid: not set by the user
        QTest::addColumn<QVariant>("expected");

        const QColor colour(1, 2, 3);
        const QByteArray archive = SearchTermHighlightStyle::archivedColor(colour);
        QTest::newRow("match colour") << "searchTermColor" << QVariant(archive) << QVariant(colour);
        QTest::newRow("whole-term colour") << "exactSearchTermColor" << QVariant(archive) << QVariant(colour);
        // Data that cannot be decoded falls back to the default colour, just like a setting never
        // made, so the caller gets a usable colour.
        QTest::newRow("undecodable colour")
            << "searchTermColor" << QVariant(QByteArray("junk"))
            << QVariant(SearchTermHighlightStyle::defaultSearchTermColor());
        QTest::newRow("match colour unset") << "searchTermColor" << QVariant()
                                            << QVariant(SearchTermHighlightStyle::defaultSearchTermColor());
        QTest::newRow("whole-term colour unset") << "exactSearchTermColor" << QVariant()
                                                 << QVariant(SearchTermHighlightStyle::defaultExactSearchTermColor());
        QTest::newRow("bold unset") << "boldSearchTerms" << QVariant() << QVariant(true);
        QTest::newRow("font size unset") << "tmxFontSize" << QVariant() << QVariant(13.0);
        QTest::newRow("bold off") << "boldSearchTerms" << QVariant(false) << QVariant(false);
        QTest::newRow("font size") << "tmxFontSize" << QVariant(20) << QVariant(20.0);
        // Sizes below 6 are raised to 6, while the fraction in the next row is kept and not
        // rounded.
        QTest::newRow("font size below 6") << "tmxFontSize" << QVariant(4) << QVariant(6.0);
        QTest::newRow("fractional font size") << "tmxFontSize" << QVariant(9.5) << QVariant(9.5);
    }

    void styleFromSettings()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(QVariant, expected);

        // An invalid value stands for a setting the user never made, so the key is reset rather
        // than given an empty value.
        if (value.isValid())
            Settings::shared().setValue(key, value);
        else
            Settings::shared().resetToFactoryValue(key);
        // The getters return colours, a bool and a number; holding the result in a QVariant lets
        // one comparison serve them all.
        QVariant read;
        if (key == u"searchTermColor")
            read = SearchTermHighlightStyle::searchTermColor();
        else if (key == u"exactSearchTermColor")
            read = SearchTermHighlightStyle::exactSearchTermColor();
        else if (key == u"boldSearchTerms")
            read = SearchTermHighlightStyle::boldSearchTerms();
        else
            read = SearchTermHighlightStyle::tmxFontSize();
        QCOMPARE(read, expected);
    }

};

TARVEL_TEST_CLASS(tst_HighlightSearchTermHelper)

#include "tst_HighlightSearchTermHelper.moc"
