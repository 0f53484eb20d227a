/*
 * Checks what a table cell shows for a text with search matches: which characters are marked,
 * where a long text is cut, what is painted and what the tool tip offers. Ranges are written as
 * start+length and handed to a fixed highlighter, which must be set before the delegate is asked
 * for its string. The result is compared as text and as a style map with one character per shown
 * UTF-16 unit: M is a bold match, m one without bold, E a whole term, ? a token label and a dot
 * unmarked text.
 */
#include "HighlightFixtures.h"
#include <TestRunner.h>

#include <widgets/HighlightingDelegate.h>

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolTip>

using namespace HighlightFixtures;

namespace {

const QChar kEllipsis(0x2026);
// The digit at offset n is n modulo 10, so a failing comparison shows at once where a text was
// cut.
const QString kDigits40 = QStringLiteral("0123456789").repeated(4);

// Sized in pixels, so the widths do not depend on the screen's DPI. Measuring and displaying must
// both use this font, or the width shares below mean nothing.
QFont cellFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    return font;
}

// Measures without bold, so a text with bold matches can come out wider than this.
qreal plainWidth(const QString &text)
{
    return QFontMetricsF(cellFont()).horizontalAdvance(text);
}

} // namespace

class tst_HighlightingDelegate : public QObject
{
    Q_OBJECT
private:
    // Shared by the tests below, so a highlighter or placeholder set in one stays until it is
    // replaced.
    HighlightingDelegate m_source{SearchTermHighlighter::Side::Source};

    // Sets the ranges anew on each call, so what an earlier test left in the delegate does not
    // matter.
    StyledString shown(const QString &text, const QString &matches, const QString &wholeTerms, qreal width)
    {
        m_source.setHighlighter(fixedHighlighter(matches, wholeTerms));
        return m_source.displayedString(text, cellFont(), width);
    }

private Q_SLOTS:
    // Runs before each data row too, so a row that turns bold off does not affect the next one.
    void init() { setHighlightStyle(true); }
    void cleanup() { resetHighlightStyle(); }

    void marksMatchesAndWholeTerms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("matches");
        QTest::addColumn<QString>("wholeTerms");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("shownText");
        QTest::addColumn<QString>("styles");

        // The second "cat", at 19, stays unmarked because only 4+3 is given: the delegate marks
        // ranges and does not look for the term itself.
        QTest::newRow("the first occurrence the controller gives")
            << "The cat sat on the cat" << "4+3" << "" << true << "The cat sat on the cat" << "....MMM...............";
        // The whole term 2+9 covers offsets 2 to 10, so it replaces the matches 2+5 and 8+3 and
        // also takes in the space between them. The match at 18 lies outside it and stays a plain
        // match.
        QTest::newRow("whole term over the words' matches")
            << "a black cat and a black dog" << "2+5 8+3 18+5" << "2+9" << true << "a black cat and a black dog"
            << "..EEEEEEEEE.......MMMMM....";
        QTest::newRow("whole-term ranges alone are not marked")
            << "a black cat" << "" << "2+9" << true << "a black cat" << "...........";
        QTest::newRow("not bold") << "The cat sat" << "4+3" << "" << false << "The cat sat" << "....mmm....";
        // Each break character becomes one space, so \r\n gives two. That keeps the offsets: "cat"
        // starts at 9 in the text and in the cell.
        QTest::newRow("line breaks show as spaces")
            << "one\ntwo\r\ncat" << "9+3" << "" << true << "one two  cat" << ".........MMM";
        QTest::newRow("tabs show as spaces") << "\t\tcat\tdog" << "2+3" << "" << true << "  cat dog" << "..MMM....";
        // The range would end at 12, but the text has 5 characters, so only 2 to 4 are marked.
        QTest::newRow("ranges clipped to the text") << "a cat" << "2+10" << "" << true << "a cat" << "..MMM";
        // Ranges of the text itself; the tag shows as a token label, which the marks leave as it is.
        QTest::newRow("markup as a token")
            << "Click <ph x=\"1\"/>Save now" << "0+21" << "" << true
            << QString::fromUtf16(u"Click \u00a0<ph x=\"\u2026\u00a0Save now") << "MMMMMM??????????MMMM....";
        // The emoji takes two UTF-16 units, so the space is at 2 and "cat" at 3. Counting it as
        // one character would shift the mark.
        QTest::newRow("surrogate pairs keep their places")
            << QString::fromUtf16(u"\U0001F600 cat") << "3+3" << "" << true << QString::fromUtf16(u"\U0001F600 cat")
            << "...MMM";
    }

    void marksMatchesAndWholeTerms()
    {
        QFETCH(QString, text);
        QFETCH(QString, matches);
        QFETCH(QString, wholeTerms);
        QFETCH(bool, bold);
        QFETCH(QString, shownText);
        QFETCH(QString, styles);
        // Overrides the bold style from init() and has to come before the string is built.
        setHighlightStyle(bold);
        // Wide enough for every row, so only the marking is tested and nothing is cut.
        const StyledString s = shown(text, matches, wholeTerms, 10000);
        QCOMPARE(s.text(), shownText);
        QCOMPARE(styleMap(s), styles);
        QCOMPARE(s.formatAt(0).font().family(), cellFont().family());
    }

    // Laid out at tab stops, leading tabs took more than a narrow cell and left only «…».
    void aTextAfterTabsShowsInANarrowCell()
    {
        const QString text = QStringLiteral("\t\t\tEnter the name");
        // Room for one space per tab and two pixels more, so the text fits only if no tab takes
        // more than a space.
        const qreal width = plainWidth(QStringLiteral("   Enter the name")) + 2;
        QCOMPARE(shown(text, QString(), QString(), width).text(), QStringLiteral("   Enter the name"));
        QVERIFY(m_source.isTruncated(text, cellFont(), width)); // the tool tip has the tabs
    }

    // Widths are given as a share of the plain text's width, so the rows hold on any font size.
    void cutAtTheFrontToKeepTheFirstMatchInView_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("matches");
        QTest::addColumn<QString>("wholeTerms");
        QTest::addColumn<double>("widthShare");
        QTest::addColumn<QString>("shownText");
        QTest::addColumn<QString>("styles");

        const QString late = kDigits40 + QStringLiteral("cat end");
        // The cut falls at 40 - 10 = 30. The ellipsis and ten digits give the eleven dots before
        // MMM.
        QTest::newRow("match at 40, narrow cell: ten characters stay before it")
            << late << "40+3" << "" << 0.5 << kEllipsis + late.mid(30) << "..........." + QStringLiteral("MMM....");
        // The share is above 1 because the bold "cat" may need more than the plain width.
        QTest::newRow("match at 40, wide enough cell") << late << "40+3" << "" << 1.2 << late
                                                       << QString(40, u'.') + QStringLiteral("MMM....");
        // The first "cat" is at 20, "black cat" at 40 to 48, and the text has 53 characters.
        const QString both = kDigits40.left(20) + QStringLiteral("cat") + kDigits40.left(17)
            + QStringLiteral("black cat end");
        // Keeping ten characters before the whole term at 40 cuts at 30, which drops the match at
        // 20. Had that match decided, the cut would be at 10.
        QTest::newRow("the first whole term decides, not an earlier match")
            << both << "20+3 40+5 46+3" << "40+9" << 0.6 << kEllipsis + both.mid(30)
            << "..........." + QStringLiteral("EEEEEEEEE....");
    }

    void cutAtTheFrontToKeepTheFirstMatchInView()
    {
        QFETCH(QString, text);
        QFETCH(QString, matches);
        QFETCH(QString, wholeTerms);
        QFETCH(double, widthShare);
        QFETCH(QString, shownText);
        QFETCH(QString, styles);
        const StyledString s = shown(text, matches, wholeTerms, widthShare * plainWidth(text));
        QCOMPARE(s.text(), shownText);
        QCOMPARE(styleMap(s), styles);
    }

    void endsInAnEllipsisWhenStillTooWide_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("matches");
        QTest::addColumn<double>("widthShare");
        QTest::addColumn<QString>("shownStart");

        QTest::newRow("no match") << kDigits40 << "" << 0.5 << kDigits40.left(10);
        // Fewer than ten characters stand before the match, so there is nothing to drop at the
        // front and only the end is cut.
        QTest::newRow("match at 8 is not cut at the front")
            << QStringLiteral("01234567cat ") + kDigits40 << "8+3" << 0.4 << QStringLiteral("01234567cat");
        // Cut at both ends: the front at 30 as above, and the tail because 40 more digits do not
        // fit in 0.3 of the width.
        QTest::newRow("match at 40 with a long tail")
            << kDigits40 + QStringLiteral("cat") + kDigits40 << "40+3" << 0.3 << kEllipsis + kDigits40.mid(30) + "cat";
        QTest::newRow("surrogate pairs stay whole")
            << QString::fromUtf16(u"\U0001F600").repeated(40) << "" << 0.5 << QString::fromUtf16(u"\U0001F600");
    }

    void endsInAnEllipsisWhenStillTooWide()
    {
        QFETCH(QString, text);
        QFETCH(QString, matches);
        QFETCH(double, widthShare);
        QFETCH(QString, shownStart);
        const qreal width = widthShare * plainWidth(text);
        const StyledString s = shown(text, matches, {}, width);
        QVERIFY2(s.text().startsWith(shownStart), qPrintable(s.text()));
        QVERIFY(s.text().endsWith(kEllipsis));
        QVERIFY(s.length() < text.size());
        // Without the final ellipsis, the last unit must not be the first half of a surrogate
        // pair, which would mean the cut split a character.
        QVERIFY(!s.text().chopped(1).back().isHighSurrogate());
        QVERIFY(m_source.isTruncated(text, cellFont(), width));
    }

    void truncation_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("truncated");

        QTest::newRow("fits") << "a cat" << 10000.0 << false;
        QTest::newRow("too narrow") << "a cat on a mat" << 20.0 << true;
        // Counts as truncated at any width, since the cell shows the break as a space and only the
        // tool tip can show the lines.
        QTest::newRow("fits but has lines") << "a cat\non a mat" << 10000.0 << true;
        QTest::newRow("empty") << "" << 1.0 << false;
    }

    void truncation()
    {
        QFETCH(QString, text);
        QFETCH(double, width);
        QFETCH(bool, truncated);
        // No highlighter, so ranges from an earlier test cannot change the measured width.
        m_source.setHighlighter({});
        QCOMPARE(m_source.isTruncated(text, cellFont(), width), truncated);
    }

    void emptyTextShowsThePlaceholderSlantedAndDimmedUnmarked()
    {
        m_source.setPlaceholderString(QStringLiteral("No cat"));
        // The range 3+3 would cover "cat" in the placeholder. It must have no effect there, since
        // ranges belong to the cell's text.
        const StyledString s = shown(QString(), "3+3", "", 10000);
        // Reset before the first check, because a failing QCOMPARE returns and would leave the
        // placeholder in the shared delegate.
        m_source.setPlaceholderString({});
        QCOMPARE(s.text(), QStringLiteral("No cat"));
        QCOMPARE(s.formats().size(), 1);
        const QTextCharFormat format = s.formatAt(0);
        QVERIFY(format.fontItalic());
        QVERIFY(format.fontWeight() != QFont::Bold);
        // White at an alpha of 178 out of 255, about 70 per cent.
        QCOMPARE(format.foreground().color(), QColor(255, 255, 255, 178));
        QCOMPARE(shown(QString(), "", "", 10000).text(), QString());
    }

    void targetCellsAskForTargetRanges()
    {
        HighlightingDelegate target(SearchTermHighlighter::Side::Target);
        // The source range 0+1 would mark the "a". Only the target range 2+3 may show.
        target.setHighlighter(fixedHighlighter(QStringLiteral("0+1"), {}, QStringLiteral("2+3")));
        QCOMPARE(styleMap(target.displayedString(QStringLiteral("a cat"), cellFont(), 10000)), QStringLiteral("..MMM"));
    }

    // The highlight colour reaches the screen where the match is drawn, and only there.
    void paintsTheMatchInTheSearchTermColour()
    {
        QStandardItemModel model(1, 1);
        const QString text = QStringLiteral("xx cat xx");
        model.setData(model.index(0, 0), text);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(32);
        QImage image(400, 48, QImage::Format_ARGB32_Premultiplied);

        // Paints the cell on black and returns, from left to right, the columns that hold at least
        // one pixel of exactly the match colour. Blended pixels at the edges of glyphs do not
        // count.
        const auto columnsInColour = [&](const QString &matches) {
            m_source.setHighlighter(fixedHighlighter(matches, {}));
            image.fill(Qt::black);
            QStyleOptionViewItem option;
            option.rect = image.rect();
            option.font = font;
            option.state = QStyle::State_Enabled;
            option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
            QPainter painter(&image);
            m_source.paint(&painter, option, model.index(0, 0));
            // Drawing has to be finished before the pixels are read and before the next call
            // refills the image.
            painter.end();
            QList<int> columns;
            for (int x = 0; x < image.width(); ++x) {
                for (int y = 0; y < image.height(); ++y) {
                    if (image.pixelColor(x, y) == kMatch) {
                        columns.append(x);
                        // Leaves only the inner loop, so a column is listed once.
                        break;
                    }
                }
            }
            return columns;
        };

        const QList<int> columns = columnsInColour(QStringLiteral("3+3"));
        QVERIFY(!columns.isEmpty());
        QFontMetricsF metrics(font);
        // A margin in the cell can only move the match to the right, so the bare width of "xx " is
        // a lower bound.
        QVERIFY(columns.first() >= metrics.horizontalAdvance(QStringLiteral("xx ")));
        QFont bold = font;
        bold.setBold(true);
        // The text before the match is measured plain and the match bold, as init() has turned
        // bold on.
        const qreal matchEnd = metrics.horizontalAdvance(QStringLiteral("xx ")) + QFontMetricsF(bold).horizontalAdvance(QStringLiteral("cat"));
        QVERIFY(columns.last() <= matchEnd + 8);
        // The same text without ranges shows none of the colour, so the columns found above come
        // from the mark.
        QVERIFY(columnsInColour({}).isEmpty());
    }

    void offersTheWholeTextAsToolTipWhenCut()
    {
        QStandardItemModel model(2, 1);
        const QString longText = kDigits40.repeated(3) + QStringLiteral(" <cat> & dog");
        model.setData(model.index(0, 0), longText);
        model.setData(model.index(1, 0), QStringLiteral("cat"));
        QTableView view;
        view.setModel(&model);
        view.setItemDelegateForColumn(0, &m_source);
        view.setColumnWidth(0, 120);
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        m_source.setHighlighter({});

        // Calls the delegate directly with the cell's rectangle and the view's font, and returns
        // whether it handled the request.
        const auto helpAt = [&](int row) {
            const QRect rect = view.visualRect(model.index(row, 0));
            QHelpEvent event(QEvent::ToolTip, rect.center(), view.viewport()->mapToGlobal(rect.center()));
            QStyleOptionViewItem option;
            option.rect = rect;
            option.widget = &view;
            option.font = view.font();
            return m_source.helpEvent(&event, &view, option, model.index(row, 0));
        };

        QVERIFY(helpAt(0));
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY(QToolTip::text().contains(QStringLiteral("dog")));
        // The tags are escaped, so the tool tip shows "<cat>" as text and does not read it as
        // markup.
        QVERIFY(QToolTip::text().contains(QStringLiteral("&lt;cat&gt; &amp; dog")));
        // The short text fits its cell, so nothing is offered, and the tip left from row 0 has to
        // go.
        QVERIFY(!helpAt(1));
        QTRY_VERIFY(!QToolTip::isVisible());
        // The view does not own the delegate, which is a member of the test and outlives it.
        view.setItemDelegateForColumn(0, nullptr);
    }
};

TARVEL_TEST_CLASS(tst_HighlightingDelegate)

#include "tst_HighlightingDelegate.moc"
