/*
 * Checks which parts of a text are marked for a search term, from the lookup controller through
 * the highlighter to a drawn cell. Each test sets a mode and a term on a fresh controller and asks
 * a highlighter for ranges in source or target texts; ranges are compared as short strings. The
 * settings and the highlight style are shared state, so they are set before each test and put back
 * after it. The later tests cover a highlighter whose controller has gone or was never there.
 */
#include "HighlightFixtures.h"
#include <TestRunner.h>

#include <widgets/SearchTermHighlighter.h>
#include <widgets/HighlightingDelegate.h>

#include <lookup/LookupController.h>

#include <store/RecordStore.h>

#include <QFont>
#include <QTest>

#include <memory>

using namespace HighlightFixtures;

namespace {

// Writes each range as location+length, so "4+3" covers characters 4 to 6. An empty list gives an
// empty string.
QString describe(const QList<TextRange> &list)
{
    QStringList items;
    for (const TextRange &range : list)
        items.append(QStringLiteral("%1+%2").arg(range.location).arg(range.length));
    return items.join(u' ');
}

} // namespace

// The highlighter as the panel makes it from the lookup controller, and the cells' marks that
// follow from it in the search modes.
class tst_SearchTermHighlighter : public QObject
{
    Q_OBJECT
private:
    // The controller keeps a pointer to the store, so the store is declared first and thereby
    // destroyed last.
    std::unique_ptr<RecordStore> m_store;
    std::unique_ptr<LookupController> m_controller;

    // The mode is set first, so the term arrives with the wanted mode already in force.
    void lookUp(int mode, const QString &term)
    {
        m_controller->setSearchMode(SearchMode(mode));
        m_controller->setTermToLookup(term);
    }

private Q_SLOTS:
    void init()
    {
        setHighlightStyle(true);
        Settings::shared().setValue(QStringLiteral("searchWhileTyping"), false);
        Settings::shared().setValue(QStringLiteral("minimumRelevanceWordSize"), 3);
        m_store = std::make_unique<RecordStore>();
        m_controller = std::make_unique<LookupController>(m_store.get());
    }

    void cleanup()
    {
        // Same order as in destruction: the controller goes before the store it was given.
        m_controller.reset();
        m_store.reset();
        resetHighlightStyle();
        Settings::shared().resetToFactoryValue(QStringLiteral("searchWhileTyping"));
        Settings::shared().resetToFactoryValue(QStringLiteral("minimumRelevanceWordSize"));
    }

    void asksTheControllerForEachSide_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sourceMatches");
        QTest::addColumn<QString>("sourceWholeTerms");
        QTest::addColumn<QString>("targetMatches");

        // The term also stands at 19, but this mode marks only the first occurrence, at 4.
        QTest::newRow("mode 0: first occurrence in source texts")
            << 0 << "cat" << "The cat sat on the cat" << "4+3" << "" << "";
        QTest::newRow("mode 3: target texts only") << 3 << "cat" << "The cat" << "" << "" << "4+3";
        QTest::newRow("mode 6: both sides") << 6 << "cat" << "The cat" << "4+3" << "" << "4+3";
        // The single words are found at 2, 8 and again at 18, while the whole term covers 2 to 10,
        // both words and the space between them.
        QTest::newRow("mode 9: words and the whole term")
            << 9 << "black cat" << "a black cat and a black dog" << "2+5 8+3 18+5" << "2+9" << "";
        // A term made of nothing but spaces counts as empty.
        QTest::newRow("empty term") << 0 << "  " << "The cat" << "" << "" << "";
    }

    void asksTheControllerForEachSide()
    {
        QFETCH(int, mode);
        QFETCH(QString, term);
        QFETCH(QString, text);
        QFETCH(QString, sourceMatches);
        QFETCH(QString, sourceWholeTerms);
        QFETCH(QString, targetMatches);
        lookUp(mode, term);
        const SearchTermHighlighter highlighter = SearchTermHighlighter::of(m_controller.get());
        using Side = SearchTermHighlighter::Side;
        QStringList sourceWords = describe(highlighter.matchRanges(text, Side::Source)).split(u' ');
        // The order of the word ranges is left open, so both sides are split and sorted before
        // comparing. An empty text splits into one empty item on both sides, so rows without
        // matches still agree.
        sourceWords.sort();
        QStringList expectedWords = sourceMatches.split(u' ');
        expectedWords.sort();
        QCOMPARE(sourceWords, expectedWords);
        QCOMPARE(describe(highlighter.wholeTermRanges(text, Side::Source)), sourceWholeTerms);
        QCOMPARE(describe(highlighter.matchRanges(text, Side::Target)), targetMatches);
        // No row expects a whole-term range in target texts, not even mode 6, which marks matches
        // there.
        QCOMPARE(describe(highlighter.wholeTermRanges(text, Side::Target)), QString());
    }

    void relevanceCellMarksWholeTermAndOtherWords()
    {
        lookUp(9, QStringLiteral("black cat"));
        HighlightingDelegate cell(SearchTermHighlighter::Side::Source);
        cell.setHighlighter(SearchTermHighlighter::of(m_controller.get()));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(14);
        const StyledString shown = cell.displayedString(QStringLiteral("a black cat and a black dog"), font, 10000);
        // One letter per character: two dots, nine E for the whole term at 2+9, seven dots, five M
        // for the lone "black" at 18+5, four dots. Words inside the whole term show E, so the
        // whole term wins over its parts.
        QCOMPARE(styleMap(shown), QStringLiteral("..EEEEEEEEE.......MMMMM...."));
    }

    void aGoneControllerGivesNoRanges()
    {
        lookUp(0, QStringLiteral("cat"));
        const SearchTermHighlighter highlighter = SearchTermHighlighter::of(m_controller.get());
        // The highlighter outlives the controller it was made from and must notice this when
        // asked, not read through a stale pointer.
        m_controller.reset();
        QVERIFY(highlighter.matchRanges(QStringLiteral("cat"), SearchTermHighlighter::Side::Source).isEmpty());
    }

    void followsTheSharedController()
    {
        const SearchTermHighlighter highlighter = SearchTermHighlighter::ofSharedController();
        QCOMPARE(LookupController::sharedInstance(), m_controller.get());
        // The search is set after the highlighter was made, so the ranges must come from the
        // controller's state at the time of the question.
        lookUp(0, QStringLiteral("cat"));
        QCOMPARE(describe(highlighter.matchRanges(QStringLiteral("a cat"), SearchTermHighlighter::Side::Source)),
                 QStringLiteral("2+3"));
        m_controller.reset();
        QVERIFY(highlighter.matchRanges(QStringLiteral("a cat"), SearchTermHighlighter::Side::Source).isEmpty());
    }

    void unansweredQuestionsGiveNoRanges()
    {
        // Built without any controller behind it; both kinds of question must still be answered
        // with an empty list.
        const SearchTermHighlighter none;
        QVERIFY(none.matchRanges(QStringLiteral("cat"), SearchTermHighlighter::Side::Source).isEmpty());
        QVERIFY(none.wholeTermRanges(QStringLiteral("cat"), SearchTermHighlighter::Side::Target).isEmpty());
    }
};

TARVEL_TEST_CLASS(tst_SearchTermHighlighter)

#include "tst_SearchTermHighlighter.moc"
