/*
 * Compares FoldedTexts, which folds texts once and searches them together, with a plain search of
 * each text by TextCompare. Random texts are built from pieces whose folding changes their length
 * or drops marks, and both ways must find the same text indexes under each combination of options.
 * A second test covers terms and texts that are empty or fold to nothing.
 */
#include <TestRunner.h>

#include <foundation/FoldedTexts.h>

#include <QRandomGenerator>
#include <QTest>

namespace {
// Characters where folding is not one unit for one unit: expansions, dropped marks, pairs.
const QStringList pieces{QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("e"), QStringLiteral("\u00E9"),
                         QStringLiteral("e\u0301"), QStringLiteral("\u0301"), QStringLiteral("\u00DF"),
                         QStringLiteral("ss"), QStringLiteral("S"), QStringLiteral("\uFB01"), QStringLiteral("fi"),
                         QStringLiteral("\u03A3"), QStringLiteral("\u03C2"), QStringLiteral("\U0001D400"),
                         QStringLiteral("\U00010428"), QStringLiteral("\U00010400"), QStringLiteral(" ")};

// Joins 0 to maxPieces pieces. bounded() excludes its limit, hence the + 1; a count of 0 gives an
// empty text, which is wanted as a case too.
QString randomText(QRandomGenerator &random, int maxPieces)
{
    QString text;
    for (int i = 0, n = random.bounded(maxPieces + 1); i < n; ++i)
        text += pieces.at(random.bounded(int(pieces.size())));
    return text;
}

// The slow reference answer: indexes in ascending order, each text once.
QList<qsizetype> containingOneByOne(const QStringList &texts, const QString &term, TextCompare::Options options)
{
    QList<qsizetype> found;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (TextCompare::contains(texts.at(i), term, options))
            found.append(i);
    }
    return found;
}
} // namespace

class tst_FoldedTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void findsWhatContainsFinds_data()
    {
        QTest::addColumn<uint>("options");
        QTest::newRow("exact") << uint(TextCompare::Exact);
        QTest::newRow("case") << uint(TextCompare::CaseInsensitive);
        QTest::newRow("diacritics") << uint(TextCompare::DiacriticInsensitive);
        QTest::newRow("case and diacritics") << uint(TextCompare::CaseInsensitive | TextCompare::DiacriticInsensitive);
    }

    // The folded texts must answer exactly as searching each text does, matches across text
    // boundaries and matches inside a character's fold included.
    void findsWhatContainsFinds()
    {
        QFETCH(uint, options);
        // A fixed seed for each set of options, so a failure comes back with the same texts.
        QRandomGenerator random(42 + options);
        QStringList texts;
        FoldedTexts folded(options);
        for (int i = 0; i < 2000; ++i) {
            texts << randomText(random, 6);
            // Appended in step with texts, so that an index means the same text in both.
            folded.append(texts.last());
        }
        QCOMPARE(folded.size(), texts.size());
        // Comes between filling and searching, so the searches also show that squeezing loses
        // nothing.
        folded.squeeze();
        // Each piece is searched for alone, then 300 random joins of up to three; these may be
        // empty.
        QStringList terms = pieces;
        for (int i = 0; i < 300; ++i)
            terms << randomText(random, 3);
        for (const QString &term : std::as_const(terms)) {
            QCOMPARE(folded.containing(term), containingOneByOne(texts, term, options));
            // Where a fold keeps the text's places, the first match is where find puts it.
            folded.forEachContaining(term, [&](qsizetype text, qsizetype offset) {
                if (folded.keepsPlaces(text))
                    QCOMPARE(offset, TextCompare::find(texts.at(text), term, options).location);
            });
        }
    }

    void emptyTermsAndTextsFindNothing()
    {
        FoldedTexts folded(TextCompare::CaseInsensitive | TextCompare::DiacriticInsensitive);
        folded.append(QString());
        // A lone combining mark, which folds to nothing once diacritics are ignored.
        folded.append(QStringLiteral("\u0301"));
        folded.append(QStringLiteral("abc"));
        QVERIFY(folded.containing(QString()).isEmpty());
        QVERIFY(folded.containing(QStringLiteral("\u0301")).isEmpty()); // only a dropped mark
        // The two texts before it fold to nothing but still take up an index, so "abc" is number
        // 2.
        QCOMPARE(folded.containing(QStringLiteral("B")), QList<qsizetype>{2});
        QVERIFY(folded.memoryBytes() > 0);
    }
};

TARVEL_TEST_CLASS(tst_FoldedTexts)

#include "tst_FoldedTexts.moc"
