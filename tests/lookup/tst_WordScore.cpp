/*
 * Tests the word matching behind relevance look-ups at three levels: the counts of words shared by
 * two lists or by a term and a segment, the filter that accepts units by those words, and the
 * ordering that ranks them. Matching reads the shared minimumRelevanceWordSize setting, so a test
 * sets it before it builds or calls anything, and cleanup() puts back the factory value. Only the
 * source variant of a unit may influence a result; several tests put the term in the target to
 * prove it. The tables give compare options as raw numbers.
 */
#include <StoreFixture.h>
#include <TestRunner.h>

#include <lookup/TMXTuvWordMatching.h>
#include <lookup/TMXWordScorePredicate.h>
#include <lookup/TMXWordScoreSortDescriptor.h>

#include <store/RecordAccess.h>
#include <store/RecordStore.h>
#include <store/TMXModelObject_Header.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>

#include <foundation/Settings.h>
#include <foundation/UndoManager.h>
#include <foundation/SortDescriptor.h>

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {
const QString kMinimumKey = QStringLiteral("minimumRelevanceWordSize");
constexpr TextCompare::Options kCaseAndDiacritics = TextCompare::CaseInsensitive | TextCompare::DiacriticInsensitive;

// Lets the rows write accented letters as UTF-16 literals. The text must end in a null character,
// because no length is passed.
QString u(const char16_t *text)
{
    return QString::fromUtf16(text);
}

void setMinimum(int minimum)
{
    Settings::shared().setValue(kMinimumKey, minimum);
}
} // namespace

class tst_WordScore : public QObject, protected StoreFixture
{
    Q_OBJECT
private:
    TMXModelObject_TUV *variant(TMXModelObject_TU *tu, const QString &code, const QString &text)
    {
        TMXModelObject_TUV *tuv = m_store->insertNewTUV();
        tuv->setPrimitiveValue(u"xml__lang", code);
        tuv->setPrimitiveValue(u"segValue", text);
        // The pointer is wrapped as the base class, so the stored type is the same whether the
        // parent is a unit or, as in unit(), the header.
        tuv->setPrimitiveValue(u"parent", QVariant::fromValue<TMXModelObject *>(tu));
        return tuv;
    }

    // English source, German target; a null `source` gives a unit without a source variant.
    TMXModelObject_TU *unit(const QString &source, const QString &target = QStringLiteral("Ziel"))
    {
        // Null and empty differ here: QString() leaves the English variant out, while an empty
        // literal still creates one with empty text.
        TMXModelObject_TU *tu = m_store->insertNewTU();
        tu->setPrimitiveValue(u"parent", QVariant::fromValue<TMXModelObject *>(m_header));
        if (!source.isNull())
            variant(tu, QStringLiteral("en"), source);
        variant(tu, QStringLiteral("de"), target);
        return tu;
    }

private Q_SLOTS:
    void init()
    {
        makeStore(StoreUndo::GroupsOpenedByTest);
        // The languages must match the codes that unit() writes, since they decide which variant
        // sourceLanguageTuv() returns.
        TMXModelObject::setSourceLanguage(QStringLiteral("en"), m_store.get());
        TMXModelObject::setTargetLanguage(QStringLiteral("de"), m_store.get());
    }

    void cleanup()
    {
        m_store.reset();
        // The setting outlives the store, so without this the minimum of one row would carry over
        // into later tests.
        Settings::shared().resetToFactoryValue(kMinimumKey);
    }

    void wordPairCount_data()
    {
        QTest::addColumn<QStringList>("list1");
        QTest::addColumn<QStringList>("list2");
        // In these tables 0 compares exactly, 1 ignores case and 129 ignores case and diacritics.
        QTest::addColumn<uint>("options");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<qint64>("count");

        QTest::newRow("exact: case counts") << QStringList{"Cat"} << QStringList{"cat"} << 0u << 3 << qint64(0);
        QTest::newRow("case-insensitive") << QStringList{"Cat"} << QStringList{"cat"} << 1u << 3 << qint64(1);
        QTest::newRow("case-insensitive: diacritics count") << QStringList{"cafe"} << QStringList{u(u"café")} << 1u << 3 << qint64(0);
        QTest::newRow("case- and diacritic-insensitive") << QStringList{"cafe"} << QStringList{u(u"CAFÉ")} << 129u << 3 << qint64(1);
        // The minimum is 0 here, so the zero count can come only from the comparison of whole
        // words and not from a word being too short.
        QTest::newRow("whole words, not prefixes or substrings") << QStringList{"cat"} << QStringList{"cats", "scat"} << 1u << 0 << qint64(0);
        // Pairs are counted, not words: one term word equals three spellings in the second list,
        // which gives 1 x 3 = 3.
        QTest::newRow("every equal pair counts") << QStringList{"cote"} << QStringList{u(u"côte"), u(u"coté"), "cote"} << 129u << 3 << qint64(3);
        QTest::newRow("a repeated term word counts again") << QStringList{"cat", "cat"} << QStringList{"cat"} << 0u << 3 << qint64(2);
        QTest::newRow("short words ignored on both sides") << QStringList{"to", "cat"} << QStringList{"to", "cat"} << 0u << 3 << qint64(1);
        // A word as long as the minimum still counts: at 2 both "to" and "cat" pair up, while the
        // row before, at 3, loses "to".
        QTest::newRow("minimum reached") << QStringList{"to", "cat"} << QStringList{"to", "cat"} << 0u << 2 << qint64(2);
        QTest::newRow("second list's word too short") << QStringList{"cat"} << QStringList{"cat"} << 1u << 4 << qint64(0);
        // A negative minimum excludes nothing, so even a word of one letter makes a pair.
        QTest::newRow("negative minimum: none") << QStringList{"a"} << QStringList{"a"} << 0u << -1 << qint64(1);
        QTest::newRow("empty lists") << QStringList() << QStringList() << 1u << 0 << qint64(0);
    }

    void wordPairCount()
    {
        QFETCH(QStringList, list1);
        QFETCH(QStringList, list2);
        QFETCH(uint, options);
        QFETCH(int, minimum);
        QFETCH(qint64, count);
        setMinimum(minimum);
        QCOMPARE(TMXTuvWordMatching::numberOfWordsMatching(list1, list2, options), count);
    }

    void variantCounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<uint>("options");
        QTest::addColumn<int>("minimum");
        // The unique count works on a set of the segment's words that keeps one spelling per
        // case-folded word; the distinct count takes each different spelling by itself.
        QTest::addColumn<qint64>("uniqueCount");
        QTest::addColumn<qint64>("distinctCount");

        QTest::newRow("two shared words") << "The Cat sat" << QStringList{"the", "cat"} << 1u << 3 << qint64(2) << qint64(2);
        // Exact matching counts against the distinct words, whichever spelling the
        // case-folded set kept.
        QTest::newRow("exact, lower-case spelling") << "Cat and cat" << QStringList{"cat"} << 0u << 3 << qint64(1) << qint64(1);
        QTest::newRow("exact, capitalised spelling") << "Cat and cat" << QStringList{"Cat"} << 0u << 3 << qint64(1) << qint64(1);
        // "Cat" and "cat" fold into one entry for the unique count, giving 1, but both spellings
        // equal the term word, so the distinct count is 2.
        QTest::newRow("case-insensitive: one spelling per word") << "Cat and cat" << QStringList{"cat"} << 1u << 3 << qint64(1) << qint64(2);
        // Folding covers case only, so both accented spellings stay in the set and a single term
        // word yields a count of 2. The count can therefore exceed the number of term words. The
        // word "et" is below the minimum.
        QTest::newRow("diacritic twins both count") << u(u"côte et coté") << QStringList{"cote"} << 129u << 3 << qint64(2) << qint64(2);
        QTest::newRow("diacritics count under 1") << u(u"côte et coté") << QStringList{"cote"} << 1u << 3 << qint64(0) << qint64(0);
        QTest::newRow("whole words only") << "cats" << QStringList{"cat"} << 1u << 0 << qint64(0) << qint64(0);
        QTest::newRow("short words ignored") << "a cat" << QStringList{"a", "cat"} << 1u << 3 << qint64(1) << qint64(1);
        QTest::newRow("no minimum") << "a cat" << QStringList{"a", "cat"} << 1u << 0 << qint64(2) << qint64(2);
        // The empty text still gives the unit a source variant, so variantCounts() gets past its
        // check for one and tests the count itself.
        QTest::newRow("empty segment") << "" << QStringList{"cat"} << 1u << 0 << qint64(0) << qint64(0);
    }

    void variantCounts()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QFETCH(uint, options);
        QFETCH(int, minimum);
        QFETCH(qint64, uniqueCount);
        QFETCH(qint64, distinctCount);
        setMinimum(minimum);
        const TMXModelObject_TUV *tuv = unit(text)->sourceLanguageTuv();
        QVERIFY(tuv);
        QCOMPARE(TMXTuvWordMatching::numberOfUniqueWordsMatching(*tuv, words, options), uniqueCount);
        QCOMPARE(TMXTuvWordMatching::numberOfWordsMatching(*tuv, words, options), distinctCount);
    }

    // The setting is read at each call, not when the words were made.
    // A sort by the scores' numbers must order as the comparison of the scores does.
    void scoreKeysOrderAsTheScores()
    {
        using Score = TMXWordScoreSortDescriptor::Score;
        // A score either has a range where the whole term occurs, with a count of 0, or has
        // NotFound as its location and ranks by its count.
        const auto found = [](qsizetype location, qsizetype length) { return Score{TextRange{location, length}, 0}; };
        const auto counted = [](qint64 count) { return Score{TextRange{TextRange::NotFound, 0}, count}; };
        // The extremes check that the parts of a key do not run into each other: a location close
        // to the 32-bit limit, a length of 2 to the power 20 and a count of 2 to the power 40,
        // which needs more than 32 bits.
        const std::vector<Score> scores{found(0, 1), found(0, 40), found(7, 40), found(2147483000, 3), found(0, 1 << 20),
                                        found(3, 1), counted(0), counted(1), counted(5), counted(qint64(1) << 40)};
        for (const Score &a : scores) {
            for (const Score &b : scores) {
                const qint64 keyA = TMXWordScoreSortDescriptor::keyOf(a);
                const qint64 keyB = TMXWordScoreSortDescriptor::keyOf(b);
                // All 100 ordered pairs are compared, including each score with itself. The
                // smaller key must belong to the score that sorts first, and compareScores() must
                // return exactly -1, 0 or 1 for this to hold.
                QCOMPARE(keyA < keyB ? -1 : keyA > keyB ? 1 : 0, TMXWordScoreSortDescriptor::compareScores(a, b));
            }
        }
    }

    void minimumReadAtEachCall()
    {
        setMinimum(3);
        // Built while the minimum is 3, so the filter holds both "cat" and "dog" and needs both of
        // them.
        const TMXWordScorePredicate filter(QStringLiteral("cat dog"), TextCompare::CaseInsensitive, true);
        TMXModelObject_TU *tu = unit(QStringLiteral("dog and cat"));
        QCOMPARE(TMXTuvWordMatching::numberOfUniqueWordsMatching(*tu->sourceLanguageTuv(), filter.uniqueWords(), 1), qint64(2));
        QVERIFY(filter.evaluateWithObject(*tu));
        setMinimum(4);
        // The filter's word list is unchanged, but both words have three letters and are now
        // skipped while counting, so the same unit drops from 2 to 0 and is rejected.
        QCOMPARE(TMXTuvWordMatching::numberOfUniqueWordsMatching(*tu->sourceLanguageTuv(), filter.uniqueWords(), 1), qint64(0));
        QVERIFY(!filter.evaluateWithObject(*tu));
    }

    void filterFields_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<uint>("options");
        QTest::addColumn<bool>("matchAllWords");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QStringList>("uniqueWords");
        QTest::addColumn<qint64>("minimumCount"); // -1: none

        const QString term = QStringLiteral("The cat, the CAT and a dog");
        // Punctuation is stripped, "a" falls below the minimum of 3, and repeats stay in the order
        // of the term.
        const QStringList words{"The", "cat", "the", "CAT", "and", "dog"};
        // Ignoring case, the first spelling of each word is kept: "the" folds into "The" and "CAT"
        // into "cat", so six words become four, and four is also the number required.
        QTest::newRow("all words, case-insensitive") << term << 1u << true << words
                                                     << QStringList{"The", "cat", "and", "dog"} << qint64(4);
        // Exact comparison treats "The" and "the" as different words, so nothing folds and the
        // unique words equal the full list. Matching any word sets no required count.
        QTest::newRow("any word, exact") << term << 0u << false << words << words << qint64(-1);
        QTest::newRow("only short words") << "a to be" << 1u << true << QStringList() << QStringList() << qint64(0);
    }

    void filterFields()
    {
        QFETCH(QString, term);
        QFETCH(uint, options);
        QFETCH(bool, matchAllWords);
        QFETCH(QStringList, words);
        QFETCH(QStringList, uniqueWords);
        QFETCH(qint64, minimumCount);
        setMinimum(3);
        const TMXWordScorePredicate filter(term, options, matchAllWords);
        QCOMPARE(filter.searchTerm(), term);
        QCOMPARE(filter.stringCompareOptions(), options);
        QCOMPARE(filter.words(), words);
        QCOMPARE(filter.uniqueWords(), uniqueWords);
        // The required count is optional; -1 stands for its absence because a real count is never
        // negative.
        QCOMPARE(filter.minimumWordCountToMatch().value_or(-1), minimumCount);
    }

    void acceptance_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<uint>("options");
        QTest::addColumn<bool>("matchAllWords");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<QString>("source"); // null: the unit has no source variant
        QTest::addColumn<bool>("accepted");

        QTest::newRow("all words present") << "the cat" << 1u << true << 3 << "The Cat sat" << true;
        QTest::newRow("all words, one missing") << "the cat" << 1u << true << 3 << "the dog" << false;
        QTest::newRow("any word, one shared") << "the cat" << 1u << false << 3 << "the dog" << true;
        QTest::newRow("any word, none shared") << "the cat" << 1u << false << 3 << "a dog" << false;
        QTest::newRow("exact: case differs") << "Cat" << 0u << false << 3 << "cat" << false;
        QTest::newRow("case-insensitive: case differs") << "Cat" << 1u << false << 3 << "cat" << true;
        // The case-folded set might have kept only "Cat", yet the exact term "cat" must still be
        // found in the segment.
        QTest::newRow("exact: both spellings in the segment") << "cat" << 0u << false << 3 << "Cat and cat" << true;
        QTest::newRow("whole words only") << "cats" << 1u << false << 3 << "a cat" << false;
        // At a minimum of 3 the term has no usable words, so nothing can be shared and even a
        // segment identical to the term is rejected. The next row lowers the minimum to 0 and
        // finds "to" and "be".
        QTest::newRow("term of short words only") << "a to be" << 1u << false << 3 << "a to be" << false;
        QTest::newRow("short words with no minimum") << "a to be" << 1u << false << 0 << "to be" << true;
        QTest::newRow("no source variant") << "cat" << 1u << false << 3 << QString() << false;
        // Two spellings of one word do not stand in for a missing word.
        QTest::newRow("all words, diacritic twins of one") << "schon haus" << 129u << true << 3 << u(u"schon schön") << false;
        // The same texts as in the row before, where the twins give two matches for a term of two
        // words although "haus" is missing. Here one shared word is enough, so the unit passes.
        QTest::newRow("any word, diacritic twins of one") << "schon haus" << 129u << false << 3 << u(u"schon schön") << true;
        QTest::newRow("all words, ignoring diacritics and case") << "schon haus" << 129u << true << 3 << u(u"Haus schön") << true;
    }

    void acceptance()
    {
        QFETCH(QString, term);
        QFETCH(uint, options);
        QFETCH(bool, matchAllWords);
        QFETCH(int, minimum);
        QFETCH(QString, source);
        QFETCH(bool, accepted);
        setMinimum(minimum);
        // The target holds the term: only the source variant takes part.
        TMXModelObject_TU *tu = unit(source, term);
        const auto filter = std::make_shared<TMXWordScorePredicate>(term, options, matchAllWords);
        QCOMPARE(filter->evaluateWithObject(*tu), accepted);
        // The same filter is run again inside a generic Predicate, the form in which a record list
        // uses it, and must give the same answer.
        QCOMPARE(Predicate::custom(filter).evaluate(tu, *RecordAccess::shared()), accepted);
    }

    void onlyUnitsAccepted()
    {
        setMinimum(3);
        TMXModelObject_TU *tu = unit(QStringLiteral("cat"));
        const Predicate filter = TMXWordScorePredicate::predicate(QStringLiteral("cat"), 1, false);
        const RecordAccess &access = *RecordAccess::shared();
        QVERIFY(filter.evaluate(tu, access));
        // The variant's own text is "cat", so it is turned down for its type and not for its
        // words.
        QVERIFY(!filter.evaluate(static_cast<TMXModelObject *>(tu->sourceLanguageTuv()), access));
        QVERIFY(!filter.evaluate(static_cast<TMXModelObject *>(m_header), access));
    }

    // A copy keeps the requirement even when the setting now gives the term fewer words.
    void copyKeepsRequirement_data()
    {
        QTest::addColumn<bool>("matchAllWords");
        QTest::addColumn<bool>("acceptsCat");
        QTest::newRow("all words") << true << false;
        QTest::newRow("any word") << false << true;
    }

    void copyKeepsRequirement()
    {
        QFETCH(bool, matchAllWords);
        QFETCH(bool, acceptsCat);
        setMinimum(3);
        const TMXWordScorePredicate filter(QStringLiteral("cats dog mouse"), 1, matchAllWords);
        // Raising the minimum between construction and copying drops "dog" from the copy's words,
        // leaving two of the original three.
        setMinimum(4);
        const std::shared_ptr<TMXWordScorePredicate> copy = filter.copy();
        QCOMPARE(copy->searchTerm(), filter.searchTerm());
        QCOMPARE(copy->stringCompareOptions(), filter.stringCompareOptions());
        QCOMPARE(copy->uniqueWords(), (QStringList{"cats", "mouse"}));
        QCOMPARE(copy->minimumWordCountToMatch().has_value(), matchAllWords);
        // "cats" is one of the two words left, which is too few when all are required and enough
        // when any will do.
        QCOMPARE(copy->evaluateWithObject(*unit(QStringLiteral("cats"))), acceptsCat);
        // Both remaining words are present, so the copy accepts in either mode. With all words
        // required, it must not still ask for the three words of the original.
        QVERIFY(copy->evaluateWithObject(*unit(QStringLiteral("mouse and cats"))));
    }

    void ordering_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<uint>("options");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<QString>("a"); // source texts; null: no source variant
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");

        // The occurrence is a substring, not a whole word: "cats" contains the term at 0 with
        // length 3, just as "cat food" does, so the two tie.
        QTest::newRow("same occurrence") << "cat" << 1u << 3 << "cat food" << "cats and dogs" << 0;
        QTest::newRow("earlier occurrence first") << "cat" << 1u << 3 << "cat food" << "my cat" << -1;
        QTest::newRow("later occurrence after") << "cat" << 1u << 3 << "my cat" << "cats and dogs" << 1;
        // Ignoring case, "strasse" matches "Straße" over 6 characters at 0 and "die strasse" over
        // 7 characters at 4. Length is compared before location, so the later but longer one wins.
        QTest::newRow("longer occurrence first, before location") << "strasse" << 1u << 3 << u(u"Straße") << "die strasse" << 1;
        // Both segments contain both words, but only the first has the whole phrase, and any
        // occurrence ranks above any word count.
        QTest::newRow("occurrence before word count") << "black cat" << 1u << 3 << "a black cat" << "the cat is black" << -1;
        // Neither segment contains the phrase, so the counts decide: 2 against 1.
        QTest::newRow("higher count first") << "black cat" << 1u << 3 << "the cat is black" << "a black dog" << -1;
        QTest::newRow("equal counts tie") << "black cat" << 1u << 3 << "cat" << "black" << 0;
        QTest::newRow("exact: case counts in the occurrence") << "Cat" << 0u << 3 << "cat" << "Cat" << 1;
        // The term word "cote" equals both accented spellings in the first segment, so it scores 2
        // against 1.
        QTest::newRow("every equal pair counts") << "cote maison" << 129u << 3 << u(u"côte coté") << "cote rouge" << -1;
        // Both term words are shorter than 6 letters, so both counts fall to 0 and the units tie.
        QTest::newRow("short words do not count") << "black cat" << 1u << 6 << "the cat is black" << "a black dog" << 0;
        QTest::newRow("no source variant goes last") << "black cat" << 1u << 3 << QString() << "a black dog" << 1;
        QTest::newRow("no source variants tie") << "black cat" << 1u << 3 << QString() << QString() << 0;
    }

    void ordering()
    {
        QFETCH(QString, term);
        QFETCH(uint, options);
        QFETCH(int, minimum);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        setMinimum(minimum);
        // The targets hold the term: only the source variants take part.
        TMXModelObject_TU *unitA = unit(a, term);
        TMXModelObject_TU *unitB = unit(b, term);
        const auto ordering = std::make_shared<TMXWordScoreSortDescriptor>(term, options);
        QCOMPARE(ordering->compareObject(*unitA, *unitB), order);
        // Swapping the units must flip the sign, since a sort relies on the comparison being
        // consistent in both directions.
        QCOMPARE(ordering->compareObject(*unitB, *unitA), -order);
        QCOMPARE(SortDescriptor(ordering).compare(unitA, unitB, *RecordAccess::shared()), order);
    }

    // One ordering is reused: a new term or new options recompute the words and announce it.
    void updatedInPlace()
    {
        setMinimum(3);
        // Starts without a term and compares exactly until options are set, which is why "Black"
        // and "black" first count as two unique words.
        const auto ordering = std::make_shared<TMXWordScoreSortDescriptor>();
        QSignalSpy termSpy(ordering.get(), &TMXWordScoreSortDescriptor::searchTermChanged);
        QSignalSpy wordsSpy(ordering.get(), &TMXWordScoreSortDescriptor::wordsChanged);
        QSignalSpy uniqueSpy(ordering.get(), &TMXWordScoreSortDescriptor::uniqueWordsChanged);
        QSignalSpy optionsSpy(ordering.get(), &TMXWordScoreSortDescriptor::stringCompareOptionsChanged);

        ordering->setSearchTerm(QStringLiteral("Black black"));
        QCOMPARE(ordering->words(), (QStringList{"Black", "black"}));
        QCOMPARE(ordering->uniqueWords(), (QStringList{"Black", "black"}));
        QCOMPARE(termSpy.count(), 1);
        QCOMPARE(wordsSpy.count(), 1);
        QCOMPARE(uniqueSpy.count(), 1);

        ordering->setStringCompareOptions(TextCompare::CaseInsensitive);
        QCOMPARE(ordering->uniqueWords(), QStringList{"Black"});
        QCOMPARE(optionsSpy.count(), 1);
        QCOMPARE(uniqueSpy.count(), 2);
        // The options affect only which words are treated as equal, so the plain word list is not
        // announced again.
        QCOMPARE(wordsSpy.count(), 1);

        ordering->setSearchTerm(QStringLiteral("black cat"));
        QCOMPARE(ordering->uniqueWords(), (QStringList{"black", "cat"}));
        setMinimum(6);
        // Setting an equal term does not announce the term again, but it does split it anew: at a
        // minimum of 6 no word remains, and the emptied list is announced as the third change.
        ordering->setSearchTerm(QStringLiteral("black cat")); // the same term under a new minimum
        QCOMPARE(termSpy.count(), 2);
        QCOMPARE(ordering->words(), QStringList());
        QCOMPARE(ordering->uniqueWords(), QStringList());
        QCOMPARE(wordsSpy.count(), 3);

        setMinimum(3);
        // The word lists were emptied under the minimum of 6, so the term has to be set again for
        // them to be refilled.
        ordering->setSearchTerm(QStringLiteral("black cat"));
        const QStringList sources{"a black dog", "dog", "the cat is black", "A Black Cat"};
        QList<TMXModelObject_TU *> units;
        for (const QString &source : sources)
            units.append(unit(source));
        SortDescriptor::sort(units, {SortDescriptor(ordering)}, *RecordAccess::shared());
        QStringList sorted;
        for (const TMXModelObject_TU *tu : units)
            sorted.append(tu->sourceLanguageText());
        // "A Black Cat" leads because it contains the phrase, case still being ignored from the
        // earlier change of options; the others follow by their counts of 2, 1 and 0.
        QCOMPARE(sorted, (QStringList{"A Black Cat", "the cat is black", "a black dog", "dog"}));
    }
};

TARVEL_TEST_CLASS(tst_WordScore)

#include "tst_WordScore.moc"
