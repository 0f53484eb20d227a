#include <RecordFixtures.h>
#include <StoreFixture.h>
#include <TestRunner.h>

#include <lookup/LookupView.h>
#include <lookup/LookupController.h>

#include <store/RecordListController.h>
#include <store/RecordStore.h>
#include <store/TMXModelObject_Header.h>
#include <store/TMXModelObject_TU.h>

#include <foundation/Settings.h>
#include <foundation/UndoManager.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <memory>

// The highlight tables pass lists of TextRange through QVariant, which needs the element type
// known to the meta-type system. The macro has to stand at global scope, so it comes before the
// unnamed namespace.
Q_DECLARE_METATYPE(TextRange)

namespace {
// The three settings the tests change. Another key set by a test also belongs in the list in
// cleanup, or its value would carry over into later tests.
const QString kMinimumKey = QStringLiteral("minimumRelevanceWordSize");
const QString kTypingKey = QStringLiteral("searchWhileTyping");
const QString kSelectKey = QStringLiteral("selectFirstSearchHit");

// Turns a char16_t literal into a QString for texts with characters outside ASCII. The length is
// not passed, so the text must end in a null character, as literals do.
QString u(const char16_t *text)
{
    return QString::fromUtf16(text);
}

using Ranges = QList<TextRange>;

// Stores what the controller sends to its view, so that tests can read it back from plain fields,
// and answers the two language queries from sourceCode and targetCode.
class FakeLookupView final : public LookupView
{
public:
    void setSearchPlaceholder(const QString &text) override { placeholder = text; }
    void setCheckedSearchMode(SearchMode mode) override { checkedMode = int(mode); }
    void scrollResultsToTop() override { ++scrolls; }
    QString selectedSourceLanguageCode() const override { return sourceCode; }
    QString selectedTargetLanguageCode() const override { return targetCode; }

    QString placeholder;
    // Stays -1 until the controller checks a mode; the modes under test start at 0, so the two
    // cannot be confused.
    int checkedMode = -1;
    int scrolls = 0;
    // The codes agree with the languages init sets on the store, English to German.
    QString sourceCode = QStringLiteral("en");
    QString targetCode = QStringLiteral("de");
};
} // namespace

class tst_LookupController : public QObject, protected StoreFixture
{
    Q_OBJECT
private:
    // The position in this list is the number in a unit's name, so units must be appended in index
    // order. The pointers are used just to recognise records, never to delete them.
    QList<TMXModelObject_TU *> m_units;
    FakeLookupView m_view;
    std::unique_ptr<LookupController> m_controller;
    // Look-ups started since init, or since a test last set this to 0.
    int m_lookups = 0;

    // Units u0, u1, ... in index order: English source, German target, sometimes French.
    void addFixtureUnit(const QString &en, const QString &de, const QString &fr = {})
    {
        // The size before appending is the new unit's index: the first unit gets 0, the sixth gets
        // 5. Appending earlier would shift the index against the name.
        TMXModelObject_TU *tu = addUnit(*m_store, m_header, m_units.size());
        addVariant(*m_store, tu, QStringLiteral("en"), en, 0);
        addVariant(*m_store, tu, QStringLiteral("de"), de, 1);
        // The default argument is a null string, so no French variant is made. An empty string
        // that is not null would still add one.
        if (!fr.isNull())
            addVariant(*m_store, tu, QStringLiteral("fr"), fr, 2);
        m_units.append(tu);
    }

    // Translates records into names in the order given, so a comparison checks order as well as
    // membership. A record missing from m_units has index -1 and appears as "u-1", which makes a
    // stray unit visible in the failure message. The cast is unchecked: the records must be
    // translation units.
    QStringList names(const QList<TMXModelObject *> &records) const
    {
        QStringList result;
        for (TMXModelObject *r : records)
            result.append(QStringLiteral("u%1").arg(m_units.indexOf(static_cast<TMXModelObject_TU *>(r))));
        return result;
    }

    QStringList results() const { return names(m_controller->resultList()->arrangedRecords()); }
    QStringList selection() const { return names(m_controller->resultList()->selectedRecords()); }

    // Holds for the five units of init; a test that adds units has to spell out its own
    // expectation.
    static QStringList allUnits() { return {"u0", "u1", "u2", "u3", "u4"}; }

private Q_SLOTS:
    void init()
    {
        makeStore(StoreUndo::GroupsOpenedByTest);
        TMXModelObject::setSourceLanguage(QStringLiteral("en"), m_store.get());
        TMXModelObject::setTargetLanguage(QStringLiteral("de"), m_store.get());
        m_units.clear();
        addFixtureUnit(QStringLiteral("The Cat sleeps"), u(u"Die Katze schläft"));
        addFixtureUnit(QStringLiteral("black cat"), QStringLiteral("schwarze Katze"));
        addFixtureUnit(u(u"Café noir"), QStringLiteral("Schwarzer Kaffee"));
        addFixtureUnit(QStringLiteral("cafe"), QStringLiteral("Kaffee Cat"));
        addFixtureUnit(QStringLiteral("dog"), QStringLiteral("Hund"), QStringLiteral("le chat"));
        // Lets the store announce the new units before a controller exists, so that this does not
        // mix with the changes a test makes later.
        m_store->processPendingChanges();

        // With a minimum of 3, "cat" just counts as a word in the relevance modes while "a" does
        // not. Several rows below rest on this value.
        Settings::shared().setValue(kMinimumKey, 3);
        Settings::shared().setValue(kTypingKey, false);
        Settings::shared().setValue(kSelectKey, false);
        // Assigning a new value wipes what the previous test recorded while the object keeps its
        // address.
        m_view = FakeLookupView();
        m_controller = std::make_unique<LookupController>(m_store.get());
        m_controller->setView(&m_view);
        m_lookups = 0;
        connect(m_controller.get(), &LookupController::isSearchingChanged, this, [this] {
            // The signal is sent for the start and the end of a search; isSearching() adds 1 at
            // the start and 0 at the end, so one look-up counts once.
            m_lookups += m_controller->isSearching();
        });
    }

    void cleanup()
    {
        // The controller was built on a plain pointer to the store, so it goes first. After
        // sharedInstanceIsTheFirstAlive it is already null, and resetting it again does nothing.
        m_controller.reset();
        m_store.reset();
        for (const QString &key : {kMinimumKey, kTypingKey, kSelectKey})
            Settings::shared().resetToFactoryValue(key);
    }

    // A second controller in the inner scope must not take over the shared instance, nor disturb
    // it when it is destroyed. Once the first is gone as well, there is none.
    void sharedInstanceIsTheFirstAlive()
    {
        QCOMPARE(LookupController::sharedInstance(), m_controller.get());
        {
            LookupController second(m_store.get());
            QCOMPARE(LookupController::sharedInstance(), m_controller.get());
        }
        m_controller.reset();
        QCOMPARE(LookupController::sharedInstance(), nullptr);
    }

    void termIsTrimmed_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("stored");

        QTest::newRow("spaces and line ends") << "  cat \n" << "cat";
        QTest::newRow("tabs") << "\tblack cat\t" << "black cat";
        QTest::newRow("inner blanks stay") << "\r\n black  cat " << "black  cat";
        QTest::newRow("no-break space") << u(u"\u00a0cat\u00a0") << "cat";
        QTest::newRow("only blanks") << " \t \n " << "";
    }

    void termIsTrimmed()
    {
        QFETCH(QString, given);
        QFETCH(QString, stored);
        int announced = 0;
        connect(m_controller.get(), &LookupController::termToLookupChanged, this, [&] { ++announced; });
        m_controller->setTermToLookup(given);
        QCOMPARE(m_controller->termToLookup(), stored);
        // The row with only blanks ends up as the empty term the controller started with, so no
        // signal may be sent for it.
        QCOMPARE(announced, stored.isEmpty() ? 0 : 1); // an empty term is no change from none
    }

    // A text longer than the bound keeps its beginning, ending on a whole character and
    // trimmed again where the cut left blanks.
    void termIsBounded_data()
    {
        constexpr qsizetype bound = LookupController::MaximumTermLength;
        const QString cat = QStringLiteral("cat ");
        // One visible character, but two QChar units; the bound is counted in such units.
        const QString emoji = u(u"\U0001F408"); // a surrogate pair
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("stored");

        // If the bound is a multiple of 4, this is one unit short of it: the last "cat " loses its
        // blank to trimmed().
        const QString fits = cat.repeated(bound / 4).trimmed();
        QTest::newRow("up to the bound") << fits << fits;
        const QString exact = QString(bound, QLatin1Char('x'));
        QTest::newRow("exactly the bound") << exact << exact;
        QTest::newRow("longer") << QString(bound + 1, QLatin1Char('x')) << exact;
        QTest::newRow("a megabyte") << QString(1 << 20, QLatin1Char('x')) << exact;
        // Shows that trimming comes before cutting. The text is six units over the bound, three on
        // either side; cutting first would let the three leading blanks push the last three x out.
        QTest::newRow("blanks around do not count") << QStringLiteral("  \n") + exact + QStringLiteral(" \n ")
                                                   << exact;
        // The first half of the pair is the last unit inside the bound and the second half the
        // first one outside. A plain cut would leave half a character, so the whole pair is
        // dropped and bound - 1 units remain.
        const QString pairAcrossTheBound = QString(bound - 1, QLatin1Char('x')) + emoji + QStringLiteral("tail");
        QTest::newRow("a pair across the bound") << pairAcrossTheBound << QString(bound - 1, QLatin1Char('x'));
        const QString pairsUpToTheBound = emoji.repeated(bound / 2);
        QTest::newRow("pairs up to the bound") << pairsUpToTheBound + emoji << pairsUpToTheBound;
        // The cut falls right after the blank, so the kept part ends in one and must be trimmed a
        // second time.
        QTest::newRow("a blank at the cut") << QString(bound - 1, QLatin1Char('x')) + QStringLiteral(" cat")
                                            << QString(bound - 1, QLatin1Char('x'));
    }

    void termIsBounded()
    {
        QFETCH(QString, given);
        QFETCH(QString, stored);
        m_controller->setTermToLookup(given);
        // Sizes go first because a difference in length is easier to read as two numbers than as
        // two very long strings.
        QCOMPARE(m_controller->termToLookup().size(), stored.size());
        QCOMPARE(m_controller->termToLookup(), stored);
    }

    void filterAndOrdering_data()
    {
        // An int rather than a SearchMode, since the rows also try 14 and -1, which lie outside
        // the modes.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("term");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("relevance");

        // u0 "The Cat sleeps" / "Die Katze schläft", u1 "black cat" / "schwarze Katze",
        // u2 "Café noir" / "Schwarzer Kaffee", u3 "cafe" / "Kaffee Cat", u4 "dog" / "Hund" / fr "le chat"
        QTest::newRow("0 source, case-insensitive") << 0 << "CAT" << QStringList{"u0", "u1"} << false;
        // "Café noir" is left out because é and e differ in this mode; mode 2 below finds both
        // units.
        QTest::newRow("0 diacritics count") << 0 << "cafe" << QStringList{"u3"} << false;
        QTest::newRow("1 source, exact") << 1 << "cat" << QStringList{"u1"} << false;
        QTest::newRow("2 source, case and diacritics") << 2 << "CAFE" << QStringList{"u2", "u3"} << false;
        QTest::newRow("3 target, case-insensitive") << 3 << "cat" << QStringList{"u3"} << false;
        QTest::newRow("3 diacritics count") << 3 << u(u"KAFFÉE") << QStringList{} << false;
        QTest::newRow("4 target, exact") << 4 << "cat" << QStringList{} << false;
        QTest::newRow("4 target, exact match") << 4 << "Cat" << QStringList{"u3"} << false;
        QTest::newRow("5 target, case and diacritics") << 5 << u(u"KAFFÉE") << QStringList{"u2", "u3"} << false;
        // u3 matches through its target "Kaffee Cat". The French "le chat" of u4 is a near miss,
        // as "chat" does not contain "cat".
        QTest::newRow("6 any variant, case-insensitive") << 6 << "CAT" << QStringList{"u0", "u1", "u3"} << false;
        QTest::newRow("6 a variant of neither language") << 6 << "chat" << QStringList{"u4"} << false;
        QTest::newRow("7 any variant, exact") << 7 << "Cat" << QStringList{"u0", "u3"} << false;
        QTest::newRow("8 any variant, case and diacritics") << 8 << u(u"CHÂT") << QStringList{"u4"} << false;
        // Both units share the word "cat", but u1 contains the whole term and so comes before u0,
        // against index order.
        QTest::newRow("9 any word, whole term first") << 9 << "black cat" << QStringList{"u1", "u0"} << true;
        // "Cat" starts at 4 in "The Cat sleeps" and "cat" at 6 in "black cat", so u0 leads.
        QTest::newRow("9 earlier occurrence first") << 9 << "cat" << QStringList{"u0", "u1"} << true;
        QTest::newRow("10 any word, exact") << 10 << "Cat" << QStringList{"u0"} << true;
        QTest::newRow("11 any word, case and diacritics") << 11 << "CAFE" << QStringList{"u2", "u3"} << true;
        QTest::newRow("12 every word") << 12 << "cat black" << QStringList{"u1"} << true;
        QTest::newRow("13 every word, case and diacritics") << 13 << "NOIR CAFE" << QStringList{"u2"} << true;
        // No unit has "lait", so nothing is found, yet the search still counts as a relevance
        // search: that depends on mode and term, not on results.
        QTest::newRow("13 a word missing") << 13 << "cafe lait" << QStringList{} << true;
        QTest::newRow("mode out of range: every unit") << 14 << "cat" << allUnits() << false;
        QTest::newRow("negative mode: every unit") << -1 << "cat" << allUnits() << false;
        // The blanks are trimmed away, and without a term there is nothing to rank by, so even a
        // relevance mode falls back to index order.
        QTest::newRow("only blanks, relevance mode: every unit in index order") << 9 << "   " << allUnits() << false;
        QTest::newRow("only blanks, mode 0") << 0 << " \n" << allUnits() << false;
    }

    void filterAndOrdering()
    {
        QFETCH(int, mode);
        QFETCH(QString, term);
        QFETCH(QStringList, expected);
        QFETCH(bool, relevance);
        m_controller->setSearchMode(SearchMode(mode));
        m_controller->setTermToLookup(term);
        m_controller->doLookup();
        QCOMPARE(results(), expected);
        QCOMPARE(m_controller->isRelevanceSearch(), relevance);
        // doLookup works synchronously: the results above are final when it returns, and the
        // searching state has ended.
        QVERIFY(!m_controller->isSearching());
    }

    // The relevance ordering is reused: a new term must order the next results by that term.
    void relevanceOrderingFollowsTheTerm()
    {
        m_controller->setSearchMode(SearchMode::SourceSharesWordIgnoringCase);
        m_controller->setTermToLookup(QStringLiteral("cat"));
        m_controller->doLookup();
        QCOMPARE(results(), (QStringList{"u0", "u1"}));
        m_controller->setTermToLookup(QStringLiteral("black cat"));
        m_controller->doLookup();
        QCOMPARE(results(), (QStringList{"u1", "u0"}));
        // The mode stays a relevance mode; clearing the term alone must bring back all units in
        // index order.
        m_controller->setTermToLookup(QString());
        m_controller->doLookup();
        QCOMPARE(results(), allUnits());
        QVERIFY(!m_controller->isRelevanceSearch());
    }

    // The agent chooses the ordering on its own: the same relevance ordering with another term
    // orders the current results anew.
    void resetSortDescriptorReorders()
    {
        m_controller->setSearchMode(SearchMode::SourceSharesWordIgnoringCase);
        m_controller->setTermToLookup(QStringLiteral("cat"));
        m_controller->doLookup();
        QCOMPARE(results(), (QStringList{"u0", "u1"}));
        m_controller->setTermToLookup(QStringLiteral("black cat"));
        // No look-up runs here, so the set found for "cat" stays and just its order changes: u1
        // holds all of "black cat" and moves ahead.
        m_controller->resetSortDescriptor();
        QCOMPARE(results(), (QStringList{"u1", "u0"}));
        // Back to index order, again without filtering. A real look-up for "black cat" in this
        // mode would have dropped u0.
        m_controller->setSearchMode(SearchMode::SourceContainsIgnoringCase);
        m_controller->resetSortDescriptor();
        QCOMPARE(results(), (QStringList{"u0", "u1"}));
    }

    // A range is a start and a length: in "Cat and cat" the second word is {8, 3}. The columns
    // cover word or text hits in source and target, and hits of the entire term in the source;
    // entire-term hits in the target are expected empty throughout and have no column.
    void highlightRanges_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Ranges>("source");
        QTest::addColumn<Ranges>("target");
        QTest::addColumn<Ranges>("entireSource");

        const QString cats = QStringLiteral("Cat and cat");
        const QString cafe = u(u"Un CAFÉ");
        QTest::newRow("0 first occurrence only") << 0 << "cat" << cats << Ranges{{0, 3}} << Ranges{} << Ranges{};
        QTest::newRow("1 exact") << 1 << "cat" << cats << Ranges{{8, 3}} << Ranges{} << Ranges{};
        QTest::newRow("2 case and diacritics") << 2 << "cafe" << cafe << Ranges{{3, 4}} << Ranges{} << Ranges{};
        QTest::newRow("2 not found") << 2 << "dog" << cafe << Ranges{} << Ranges{} << Ranges{};
        QTest::newRow("3 target only") << 3 << "cat" << cats << Ranges{} << Ranges{{0, 3}} << Ranges{};
        QTest::newRow("4 target, exact") << 4 << "cat" << cats << Ranges{} << Ranges{{8, 3}} << Ranges{};
        QTest::newRow("5 target, case and diacritics") << 5 << "cafe" << cafe << Ranges{} << Ranges{{3, 4}} << Ranges{};
        QTest::newRow("6 both texts") << 6 << "cat" << cats << Ranges{{0, 3}} << Ranges{{0, 3}} << Ranges{};
        QTest::newRow("7 both texts, exact") << 7 << "cat" << cats << Ranges{{8, 3}} << Ranges{{8, 3}} << Ranges{};
        QTest::newRow("8 both, case and diacritics") << 8 << "cafe" << cafe << Ranges{{3, 4}} << Ranges{{3, 4}} << Ranges{};
        QTest::newRow("9 term words; whole term") << 9 << "black cat" << "A Cat, a black CAT"
                                                  << Ranges{{2, 3}, {9, 5}, {15, 3}} << Ranges{} << Ranges{{9, 9}};
        // "a" is shorter than the minimum of 3 and gets no range of its own, but it still belongs
        // to the entire term, which covers {0, 5}.
        QTest::newRow("9 short words take no part") << 9 << "a cat" << "a cat" << Ranges{{2, 3}} << Ranges{} << Ranges{{0, 5}};
        QTest::newRow("10 exact words") << 10 << "Cat" << "Cat cat Cat" << Ranges{{0, 3}, {8, 3}} << Ranges{}
                                        << Ranges{{0, 3}, {8, 3}};
        // "aaaaa" is a different word from "aaa", so the word hit is the one at 6. The entire term
        // is matched as plain text: it is found at 0, the search goes on at 3, where "aa" is too
        // short, and the next hit is at 6.
        QTest::newRow("10 whole words only; occurrences do not overlap")
            << 10 << "aaa" << "aaaaa aaa" << Ranges{{6, 3}} << Ranges{} << Ranges{{0, 3}, {6, 3}};
        QTest::newRow("11 case and diacritics") << 11 << "cafe" << u(u"Café, CAFE") << Ranges{{0, 4}, {6, 4}}
                                                << Ranges{} << Ranges{{0, 4}, {6, 4}};
        // Word ranges follow the text, not the term, so "black" at 0 comes first. "cat black" does
        // not occur in that order, hence no entire-term range.
        QTest::newRow("12 every word mode") << 12 << "cat black" << "black cat" << Ranges{{0, 5}, {6, 3}} << Ranges{}
                                            << Ranges{};
        QTest::newRow("13 case and diacritics") << 13 << "noir" << u(u"NOÏR") << Ranges{{0, 4}} << Ranges{} << Ranges{{0, 4}};
        QTest::newRow("13 empty text") << 13 << "noir" << "" << Ranges{} << Ranges{} << Ranges{};
        QTest::newRow("only blanks: nothing") << 6 << "  " << cats << Ranges{} << Ranges{} << Ranges{};
        QTest::newRow("mode out of range: nothing") << 14 << "cat" << cats << Ranges{} << Ranges{} << Ranges{};
    }

    void highlightRanges()
    {
        QFETCH(int, mode);
        QFETCH(QString, term);
        QFETCH(QString, text);
        QFETCH(Ranges, source);
        QFETCH(Ranges, target);
        QFETCH(Ranges, entireSource);
        // No look-up is needed: the ranges depend on the current mode, the term and the text
        // passed in.
        m_controller->setSearchMode(SearchMode(mode));
        m_controller->setTermToLookup(term);
        QCOMPARE(m_controller->highlightedSearchTermRangesInSourceString(text), source);
        QCOMPARE(m_controller->highlightedSearchTermRangesInTargetString(text), target);
        QCOMPARE(m_controller->highlightedEntireSearchTermRangesInSourceString(text), entireSource);
        QCOMPARE(m_controller->highlightedEntireSearchTermRangesInTargetString(text), Ranges{});
    }

    // The rows sit at the edges of the two groups: modes 0 to 8, which look for the term as text,
    // wait 200 ms, and the word modes from 9 on wait 300 ms.
    void lookupDelay_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("milliseconds");

        QTest::newRow("0") << 0 << 200;
        QTest::newRow("8") << 8 << 200;
        QTest::newRow("9") << 9 << 300;
        QTest::newRow("13") << 13 << 300;
    }

    void lookupDelay()
    {
        QFETCH(int, mode);
        QFETCH(int, milliseconds);
        QCOMPARE(LookupController::lookupDelayMilliseconds(SearchMode(mode)), milliseconds);
    }

    void burstRunsOneLookup_data()
    {
        QTest::addColumn<bool>("searchWhileTyping");
        QTest::newRow("while typing") << true;
        QTest::newRow("on Return") << false;
    }

    // Typing "ca", then "cat": one look-up, for "cat". The field sends its action on every
    // change while typing searches, and otherwise only on Return, after the typing.
    void burstRunsOneLookup()
    {
        QFETCH(bool, searchWhileTyping);
        Settings::shared().setValue(kTypingKey, searchWhileTyping);
        for (const QString &typed : {QStringLiteral("ca"), QStringLiteral("cat")}) {
            m_controller->setTermToLookup(typed);
            if (searchWhileTyping)
                m_controller->searchFieldAction();
        }
        QCOMPARE(m_controller->isLookupPending(), searchWhileTyping);
        if (!searchWhileTyping)
            m_controller->searchFieldAction();
        QVERIFY(m_controller->isLookupPending());
        // The delayed look-up runs from the event loop, which this macro keeps turning until the
        // condition holds or its time limit is reached.
        QTRY_VERIFY(!m_controller->isLookupPending());
        // A second action must replace the waiting look-up rather than add another. Searching the
        // sources for "ca" would also have found "Café noir" and "cafe".
        QCOMPARE(m_lookups, 1);
        QCOMPARE(results(), (QStringList{"u0", "u1"}));
    }

    void typingAloneDoesNotSearchWhenOff()
    {
        m_controller->setTermToLookup(QStringLiteral("cat"));
        QVERIFY(!m_controller->isLookupPending());
        QCOMPARE(m_lookups, 0);
        QCOMPARE(results(), allUnits());
    }

    void selectFirstSearchHit_data()
    {
        QTest::addColumn<bool>("select");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("term");
        QTest::addColumn<QStringList>("selected");

        QTest::newRow("index order") << true << 0 << "cat" << QStringList{"u0"};
        // Selection has to follow the ordering: u0 matches too and has the lower index, but u1
        // ranks first.
        QTest::newRow("relevance: the best unit") << true << 9 << "black cat" << QStringList{"u1"};
        QTest::newRow("relevance, every word") << true << 12 << "cat black" << QStringList{"u1"};
        QTest::newRow("no results") << true << 0 << "zebra" << QStringList{};
        QTest::newRow("setting off") << false << 9 << "black cat" << QStringList{};
    }

    void selectFirstSearchHit()
    {
        QFETCH(bool, select);
        QFETCH(int, mode);
        QFETCH(QString, term);
        QFETCH(QStringList, selected);
        Settings::shared().setValue(kSelectKey, select);
        m_controller->setSearchMode(SearchMode(mode));
        m_controller->setTermToLookup(term);
        m_controller->doLookup();
        QCOMPARE(selection(), selected);
        // The view scrolls once along with the selection, and not at all when nothing is selected.
        QCOMPARE(m_view.scrolls, selected.isEmpty() ? 0 : 1);

        // Only the first change after a look-up selects.
        m_controller->resultList()->clearSelection();
        // Fetching changes the results again without a look-up. If the wish to select were still
        // standing, the first hit would be selected again and the view scrolled a second time.
        m_controller->resultList()->fetch();
        QCOMPARE(selection(), QStringList{});
        QCOMPARE(m_view.scrolls, selected.isEmpty() ? 0 : 1);
    }

    void modeChangeLooksUpAtOnce()
    {
        // init has done no more than attach the view, so this text was sent by setView.
        QCOMPARE(m_view.placeholder, QStringLiteral("Search"));
        Settings::shared().setValue(kTypingKey, true);
        // While typing searches, setting the term is enough to schedule a look-up;
        // searchFieldAction is not called here.
        m_controller->setTermToLookup(QStringLiteral("black cat"));
        QVERIFY(m_controller->isLookupPending());
        m_controller->searchModeChanged(SearchMode::SourceHasAllWordsIgnoringCase, QStringLiteral("All words"));
        QCOMPARE(m_controller->searchMode(), SearchMode::SourceHasAllWordsIgnoringCase);
        QCOMPARE(m_view.placeholder, QStringLiteral("All words"));
        QCOMPARE(m_view.checkedMode, 12);
        // The mode change runs its own look-up and must cancel the waiting one, or the same search
        // would run again later.
        QVERIFY(!m_controller->isLookupPending());
        QCOMPARE(m_lookups, 1);
        QCOMPARE(results(), QStringList{"u1"});
        QVERIFY(m_controller->isRelevanceSearch());
    }

    // A group being read leaves the results alone; the look-up asked for meanwhile runs once,
    // on what was read, when the load ends.
    void lookupsWaitForTheLoad()
    {
        m_controller->setTermToLookup(QStringLiteral("cat"));
        m_controller->doLookup();
        const QStringList before = results();
        // The look-up just made was counted, and the checks below concern the ones asked for
        // during the load.
        m_lookups = 0;
        m_controller->setIsLoadingTMX(true);
        addFixtureUnit(QStringLiteral("a cat"), QStringLiteral("eine Katze"));
        m_store->processPendingChanges();
        m_controller->setTermToLookup(QStringLiteral("a cat"));
        // Asked for twice on purpose: both requests have to melt into the single look-up that runs
        // when loading ends.
        m_controller->doLookup();
        m_controller->doLookup();
        QCOMPARE(m_lookups, 0);
        QCOMPARE(results(), before);
        QCOMPARE(m_controller->resultList()->content().size(), 5); // not fetched while loading

        m_controller->setIsLoadingTMX(false);
        QCOMPARE(m_lookups, 1);
        QCOMPARE(m_controller->resultList()->content().size(), 6);
        // "a cat" occurs in the source of the added unit alone; "black cat" has a k before the
        // blank.
        QCOMPARE(results(), QStringList{"u5"});
    }

    void languageChangeFetchesAgain()
    {
        m_controller->setTermToLookup(QStringLiteral("katze"));
        m_controller->doLookup();
        QCOMPARE(results(), QStringList{});

        // Not yet announced by the store: only fetching again finds it.
        TMXModelObject_TU *late = addUnit(*m_store, m_header, 5);
        // The unit has no English text, so it can match as a source only once German is the source
        // language.
        addVariant(*m_store, late, QStringLiteral("de"), QStringLiteral("Katzen"));
        m_units.append(late);
        // The change itself looks up again with the term kept: "katze" is now found in the German
        // texts of u0 and u1, and in "Katzen" of u5.
        m_controller->sourceLanguageChanged(QStringLiteral("de"));
        QCOMPARE(m_header->sourceLanguage(), QStringLiteral("de"));
        QCOMPARE(results(), (QStringList{"u0", "u1", "u5"}));

        m_controller->setSearchMode(SearchMode::TargetContainsIgnoringCase);
        m_controller->setTermToLookup(QStringLiteral("chat"));
        m_controller->doLookup();
        QCOMPARE(results(), QStringList{});
        // "chat" is in none of the German texts, but with French as target it is found in "le
        // chat" of u4.
        m_controller->targetLanguageChanged(QStringLiteral("fr"));
        QCOMPARE(m_header->targetLanguage(), QStringLiteral("fr"));
        QCOMPARE(results(), QStringList{"u4"});
    }

    void copyTags_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("text");

        // Columns are separated by tabs and rows by line ends, with a heading of upper-case
        // language codes and no line end after the last row.
        QTest::newRow("0 source and target") << 0 << u(u"EN\tDE\nThe Cat sleeps\tDie Katze schläft\nblack cat\tschwarze Katze");
        // The columns are in order of language code and cover the languages of all the selected
        // units. u0 has no French, so its row ends in a tab before an empty cell.
        QTest::newRow("1 every variant") << 1 << u(u"DE\tEN\tFR\nDie Katze schläft\tThe Cat sleeps\t\nHund\tdog\tle chat");
        QTest::newRow("2 source only") << 2 << "The Cat sleeps\nblack cat";
        QTest::newRow("3 target only") << 3 << u(u"Die Katze schläft\nschwarze Katze");
        // A tag outside 0 to 3 gives an empty text per unit; two of them joined leave a single
        // line end.
        QTest::newRow("other: empty rows") << 7 << "\n";
    }

    void copyTags()
    {
        QFETCH(int, tag);
        QFETCH(QString, text);
        // Tag 1 takes u4 because it is the one unit with a French variant. No look-up has run, so
        // row numbers equal unit numbers.
        const QList<qsizetype> rows = tag == 1 ? QList<qsizetype>{0, 4} : QList<qsizetype>{0, 1};
        m_controller->resultList()->setSelectionIndexes(rows);
        m_controller->copySelectedTMXTUs(LookupController::CopiedTexts(tag));
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
    }
};

TARVEL_TEST_CLASS(tst_LookupController)

#include "tst_LookupController.moc"
