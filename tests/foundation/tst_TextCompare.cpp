/*
 * Exercises text comparison that can ignore case and diacritics: searching, finding repeated
 * matches, whole-string, prefix and suffix tests, and wildcard patterns. Most tests take their
 * cases from a data table, with expected ranges given as location and length in UTF-16 code units
 * of the searched text. Those lengths often differ from the length of the term, since one
 * character may match several. A last test compares the search with Qt's own on random ASCII
 * strings, where both must agree.
 */
#include <TestRunner.h>

#include <foundation/TextCompare.h>

#include <QRandomGenerator>
#include <QTest>

Q_DECLARE_METATYPE(TextRange)

namespace {
using namespace TextCompare;

constexpr Options kCase = CaseInsensitive;
constexpr Options kBoth = CaseInsensitive | DiacriticInsensitive;
// The range expected when nothing matches; find() compares its location and its length.
constexpr TextRange kNone{};

// U+1D49C MATHEMATICAL SCRIPT CAPITAL A, outside the Basic Multilingual Plane and caseless;
// U+10400 / U+10428: DESERET CAPITAL and SMALL LONG I, a case pair outside the BMP.
const QString kScriptA = QString::fromUcs4(U"\U0001D49C");
// Each of these is a surrogate pair, so one character takes two code units in the expected ranges.
const QString kDeseretCapital = QString::fromUcs4(U"\U00010400");
const QString kDeseretSmall = QString::fromUcs4(U"\U00010428");
} // namespace

class tst_TextCompare : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void find_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("term");
        QTest::addColumn<uint>("options");
        QTest::addColumn<qsizetype>("from");
        QTest::addColumn<TextRange>("expected");

        const QString naive = QStringLiteral("a naïve idea");
        // In "a naïve idea" the word starts after "a" and a space, at 2, and the composed ï counts
        // as one unit, which gives a length of 5.
        QTest::newRow("exact hit") << naive << QStringLiteral("naïve") << 0u << qsizetype(0) << TextRange{2, 5};
        QTest::newRow("exact misses other case") << naive << QStringLiteral("NAÏVE") << 0u << qsizetype(0) << kNone;
        QTest::newRow("exact misses without accent") << naive << QStringLiteral("naive") << 0u << qsizetype(0) << kNone;
        QTest::newRow("case-insensitive") << naive << QStringLiteral("NAÏVE") << kCase << qsizetype(0) << TextRange{2, 5};
        QTest::newRow("case-insensitive keeps accents") << naive << QStringLiteral("NAIVE") << kCase << qsizetype(0) << kNone;
        QTest::newRow("both ignore accents") << naive << QStringLiteral("NAIVE") << kBoth << qsizetype(0) << TextRange{2, 5};
        QTest::newRow("diacritic-only keeps case") << naive << QStringLiteral("NAIVE") << Options(DiacriticInsensitive) << qsizetype(0) << kNone;
        QTest::newRow("diacritic-only") << naive << QStringLiteral("naive") << Options(DiacriticInsensitive) << qsizetype(0) << TextRange{2, 5};
        QTest::newRow("accented term, plain text") << QStringLiteral("my resume") << QStringLiteral("résumé") << kBoth << qsizetype(0) << TextRange{3, 6};
        // Each é in the text is an e followed by a combining accent, so the six letters of the
        // term cover eight units, 3 to 10.
        QTest::newRow("decomposed text is longer") << QStringLiteral("my re\u0301sume\u0301!") << QStringLiteral("RÉSUMÉ")
                                                   << kBoth << qsizetype(0) << TextRange{3, 8};
        // The match takes in the accent that follows its last letter: c, a, f, e and the mark make
        // 5 units. Stopping at 4 would cut the character in two.
        QTest::newRow("decomposed text, term without accents") << QStringLiteral("cafe\u0301 au lait") << QStringLiteral("cafe")
                                                               << kBoth << qsizetype(0) << TextRange{0, 5};
        // The seven letters of STRASSE match six units, because ß folds to ss.
        QTest::newRow("sharp s matches SS") << QStringLiteral("Die Straße") << QStringLiteral("STRASSE") << kCase << qsizetype(0) << TextRange{4, 6};
        // The other way round, a term of six letters covers seven units of text.
        QTest::newRow("SS matches sharp s") << QStringLiteral("STRASSE") << QStringLiteral("straße") << kCase << qsizetype(0) << TextRange{0, 7};
        // Folded, the text reads "mass", which does contain "mas", but the match would end inside
        // the ß and no range of the text can express that.
        QTest::newRow("half a character never matches") << QStringLiteral("Maß") << QStringLiteral("mas") << kCase << qsizetype(0) << kNone;
        // Capital Σ has two small forms, σ and the final ς; case folding has to bring them
        // together for the last letter to match.
        QTest::newRow("final sigma") << QStringLiteral("ΟΔΟΣ") << QStringLiteral("οδος") << kCase << qsizetype(0) << TextRange{0, 4};
        // Case folding turns İ into an i with a combining dot above. Ignoring diacritics removes
        // the dot, and the range still counts the İ as one unit.
        QTest::newRow("dotted capital I") << QStringLiteral("İstanbul") << QStringLiteral("istanbul") << kBoth << qsizetype(0) << TextRange{0, 8};
        // The location counts from the start of the text, not from `from`: the second "haus"
        // begins at 9.
        QTest::newRow("from skips earlier hit") << QStringLiteral("Haus und haus") << QStringLiteral("HAUS") << kCase << qsizetype(1) << TextRange{9, 4};
        // A start beyond the four units of the text is a plain miss, not an error.
        QTest::newRow("from past the end") << QStringLiteral("Haus") << QStringLiteral("haus") << kCase << qsizetype(9) << kNone;
        QTest::newRow("empty term") << QStringLiteral("text") << QString() << kBoth << qsizetype(0) << kNone;
        // With diacritics ignored nothing of the term is left to compare, so it finds nothing,
        // just like the empty term.
        QTest::newRow("term of marks only") << QStringLiteral("e\u0301") << QStringLiteral("\u0301") << kBoth << qsizetype(0) << kNone;
        QTest::newRow("outside BMP, exact") << QStringLiteral("x") + kScriptA + QStringLiteral("y") << kScriptA << 0u << qsizetype(0) << TextRange{1, 2};
        // The match consists of the two units of the surrogate pair and the one of the Y.
        QTest::newRow("outside BMP, folded") << QStringLiteral("x") + kScriptA + QStringLiteral("Y") << kScriptA + QStringLiteral("y")
                                             << kBoth << qsizetype(0) << TextRange{1, 3};
        QTest::newRow("case pair outside BMP") << QStringLiteral("an ") + kDeseretCapital << kDeseretSmall << kCase << qsizetype(0) << TextRange{3, 2};
        // The single ligature character stands for three letters, so OFFICE with its six letters
        // covers four units.
        QTest::newRow("ligature folds to letters") << QStringLiteral("o\uFB03ce") << QStringLiteral("OFFICE") << kCase << qsizetype(0) << TextRange{0, 4};
    }

    void find()
    {
        QFETCH(QString, text);
        QFETCH(QString, term);
        QFETCH(uint, options);
        QFETCH(qsizetype, from);
        QFETCH(TextRange, expected);
        // The qualifier is needed: inside the class, a plain find would name this test slot.
        const TextRange found = TextCompare::find(text, term, options, from);
        QCOMPARE(found.location, expected.location);
        QCOMPARE(found.length, expected.length);
        // contains() takes no starting position, so it can be checked only against rows that
        // search from the beginning.
        if (from == 0)
            QCOMPARE(TextCompare::contains(text, term, options), expected.isFound());
    }

    void findAllDoesNotOverlap()
    {
        const QString text = QStringLiteral("aaaa Résumé resume RESUME");
        // After the hit at 0 the search goes on at 2, the end of that hit, so the possible match
        // at 1 is not reported.
        QCOMPARE(findAll(text, QStringLiteral("aa"), 0), (QList<TextRange>{{0, 2}, {2, 2}}));
        QCOMPARE(findAll(text, QStringLiteral("resume"), kBoth), (QList<TextRange>{{5, 6}, {12, 6}, {19, 6}}));
        // Ignoring case alone drops the accented word at 5, which the line before found.
        QCOMPARE(findAll(text, QStringLiteral("resume"), kCase), (QList<TextRange>{{12, 6}, {19, 6}}));
        // Nothing matches exactly, since the only accented word in the text starts with a capital.
        QCOMPARE(findAll(text, QStringLiteral("résumé"), 0), (QList<TextRange>{}));
        QVERIFY(findAll(text, QString(), kBoth).isEmpty());
    }

    void wholeStringAndEnds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("other");
        QTest::addColumn<uint>("options");
        QTest::addColumn<bool>("equal");
        QTest::addColumn<bool>("prefix");
        QTest::addColumn<bool>("suffix");
        QTest::newRow("same") << QStringLiteral("naïve") << QStringLiteral("naïve") << 0u << true << true << true;
        QTest::newRow("case differs, exact") << QStringLiteral("naïve") << QStringLiteral("NAÏVE") << 0u << false << false << false;
        QTest::newRow("case differs") << QStringLiteral("naïve") << QStringLiteral("NAÏVE") << kCase << true << true << true;
        QTest::newRow("accent differs") << QStringLiteral("naïve") << QStringLiteral("NAIVE") << kBoth << true << true << true;
        QTest::newRow("longer text") << QStringLiteral("naïveté") << QStringLiteral("NAIVE") << kBoth << false << true << false;
        // The suffix matches although it has seven letters and the end of the text only six units,
        // so the place to compare cannot be found by subtracting lengths.
        QTest::newRow("ends with") << QStringLiteral("la Straße") << QStringLiteral("STRASSE") << kCase << false << false << true;
        // Five units against three: comparing sizes first would wrongly call these different.
        QTest::newRow("decomposed vs composed") << QStringLiteral("e\u0301te\u0301") << QStringLiteral("été") << kBoth << true << true << true;
        QTest::newRow("empty both") << QString() << QString() << kBoth << true << true << true;
        // The empty string begins and ends any text but equals only another empty one. Searching
        // differs: find() reports no match for an empty term.
        QTest::newRow("empty other") << QStringLiteral("x") << QString() << kBoth << false << true << true;
    }

    void wholeStringAndEnds()
    {
        QFETCH(QString, text);
        QFETCH(QString, other);
        QFETCH(uint, options);
        QFETCH(bool, equal);
        QFETCH(bool, prefix);
        QFETCH(bool, suffix);
        QCOMPARE(equals(text, other, options), equal);
        QCOMPARE(hasPrefix(text, other, options), prefix);
        QCOMPARE(hasSuffix(text, other, options), suffix);
    }

    void wildcards_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        // The star takes the space, and each question mark takes one é.
        QTest::newRow("star and one") << QStringLiteral("save résumé") << QStringLiteral("save*r?sum?") << true;
        QTest::newRow("the whole text") << QStringLiteral("save it") << QStringLiteral("save") << false;
        // The first "ab" is followed by c, so the star has to give up that attempt and stretch
        // over "abc" before the rest fits.
        QTest::newRow("backtracks") << QStringLiteral("abcabd") << QStringLiteral("*abd") << true;
        // If the pattern's star were compared as an ordinary character with the one in the text,
        // "bc" would remain against "c" and fail; it has to be treated as a wildcard first.
        QTest::newRow("a star in the text is a star's run") << QStringLiteral("*bc") << QStringLiteral("*c") << true;
        QTest::newRow("stars alone") << QString() << QStringLiteral("**") << true;
        QTest::newRow("one needs one") << QString() << QStringLiteral("?") << false;
    }

    void wildcards()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(bool, matches);
        QCOMPARE(wildcardMatches(text, pattern), matches);
    }

    // The folded search must agree with Qt's own search where both are defined: any text for
    // exact search, ASCII for case-insensitive search.
    void agreesWithQtSearch()
    {
        // A fixed seed makes each run go through the same 2000 cases, so a failure can be
        // repeated.
        QRandomGenerator random(20261218);
        // So few characters make chance hits, including ones that differ only in case, frequent.
        const QString alphabet = QStringLiteral("abAB c");
        for (int round = 0; round < 2000; ++round) {
            QString text, term;
            for (int i = int(random.bounded(30)); i > 0; --i)
                text += alphabet.at(random.bounded(alphabet.size()));
            // The upper bound is exclusive, so the term has one to three characters. It is never
            // empty, a case in which Qt's indexOf and find() follow different rules.
            for (int i = int(random.bounded(1, 4)); i > 0; --i)
                term += alphabet.at(random.bounded(alphabet.size()));
            // The text may be empty, and the random bound must be at least 1; `from` is then 0.
            const qsizetype from = random.bounded(qMax<qsizetype>(text.size(), 1));
            const qsizetype exact = QStringView(text).indexOf(term, from, Qt::CaseSensitive);
            const qsizetype folded = QStringView(text).indexOf(term, from, Qt::CaseInsensitive);
            // Qt reports a miss as -1, so it is translated to NotFound before comparing.
            QCOMPARE(TextCompare::find(text, term, 0, from).location, exact < 0 ? TextRange::NotFound : exact);
            QCOMPARE(TextCompare::find(text, term, kCase, from).location, folded < 0 ? TextRange::NotFound : folded);
            // ASCII letters carry no diacritics, so ignoring them as well must not change the
            // result.
            QCOMPARE(TextCompare::find(text, term, kBoth, from).location, folded < 0 ? TextRange::NotFound : folded);
        }
    }
};

TARVEL_TEST_CLASS(tst_TextCompare)

#include "tst_TextCompare.moc"
