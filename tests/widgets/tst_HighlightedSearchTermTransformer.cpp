/*
 * Checks how plain text becomes a styled string with search terms marked, and how that string is
 * put into a text document. The highlighter is given fixed ranges instead of running a search, so
 * each test decides exactly which characters are marked. Most results are compared as a style map
 * with one letter per character: a dot for plain text, M for a match and E for a whole term. The
 * style comes from shared settings, which are set before each test and reset after it.
 */
#include "HighlightFixtures.h"
#include <TestRunner.h>

#include <widgets/HighlightedSearchTermTransformer.h>
#include <widgets/StyledTextDocument.h>

#include <QFontDatabase>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace HighlightFixtures;

class tst_HighlightedSearchTermTransformer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // missingColoursFallBackToTheDefaults has to undo this first, because it needs the colours to
    // be absent.
    void init() { setHighlightStyle(true); }
    void cleanup() { resetHighlightStyle(); }

    void marksByTheSourceRulesWithoutCutting_data()
    {
        QTest::addColumn<QString>("text");
        // Ranges are written as start+length and separated by spaces: "2+3" in "a cat" covers
        // characters 2 to 4, the word "cat".
        QTest::addColumn<QString>("matches");
        QTest::addColumn<QString>("wholeTerms");
        QTest::addColumn<QString>("styles");

        QTest::newRow("no term") << "a cat" << "" << "" << ".....";
        QTest::newRow("match") << "a cat" << "2+3" << "" << "..MMM";
        QTest::newRow("whole term alone is marked here")
            << "a black cat" << "" << "2+9" << "..EEEEEEEEE";
        // The matches 2+5 and 8+3 both lie within the whole term 2+9, and the whole term's style
        // wins on all nine characters.
        QTest::newRow("whole term over words") << "a black cat" << "2+5 8+3" << "2+9" << "..EEEEEEEEE";
        // Ten digits repeated 30 times put "cat" at position 300, so a transformer that shortened
        // long text would lose characters or the mark.
        const QString late = QStringLiteral("0123456789").repeated(30) + QStringLiteral("cat");
        QTest::newRow("a late match in a long text: nothing cut")
            << late << "300+3" << "" << QString(300, u'.') + QStringLiteral("MMM");
        // The range reaches past the end of the text and must simply mark nothing.
        QTest::newRow("empty text") << "" << "0+3" << "" << "";
    }

    void marksByTheSourceRulesWithoutCutting()
    {
        QFETCH(QString, text);
        QFETCH(QString, matches);
        QFETCH(QString, wholeTerms);
        QFETCH(QString, styles);
        // The third argument holds matches for the target side. The source rules must ignore it,
        // or the first character of "a cat" would come out as M.
        const HighlightedSearchTermTransformer transformer(fixedHighlighter(matches, wholeTerms, QStringLiteral("0+1")));
        const QVariant value = transformer.transformedValue(text);
        // Checked first because value() on a variant of another type would quietly give an empty
        // string.
        QVERIFY(value.canConvert<StyledString>());
        const StyledString s = value.value<StyledString>();
        QCOMPARE(s.text(), text);
        QCOMPARE(styleMap(s), styles);
    }

    void fontSizeFromTheSettings_data()
    {
        QTest::addColumn<QVariant>("setting");
        QTest::addColumn<double>("pointSize");

        QTest::newRow("set") << QVariant(17) << 17.0;
        // Sizes below 6 are raised to 6, so 4 gives 6.
        QTest::newRow("below the minimum") << QVariant(4) << 6.0;
        QTest::newRow("missing: the default") << QVariant() << 13.0;
    }

    void fontSizeFromTheSettings()
    {
        QFETCH(QVariant, setting);
        QFETCH(double, pointSize);
        // An invalid variant stands for a setting that was never written, so nothing is stored for
        // that row.
        if (setting.isValid())
            Settings::shared().setValue(QStringLiteral("tmxFontSize"), setting);
        const HighlightedSearchTermTransformer transformer(fixedHighlighter(QStringLiteral("0+1"), {}));
        const StyledString s = transformer.highlightedString(QStringLiteral("ab"));
        // Character 0 is marked and character 1 is not; both must have the same size and family.
        for (qsizetype i : {0, 1}) {
            QCOMPARE(s.formatAt(i).font().pointSizeF(), pointSize);
            QCOMPARE(s.formatAt(i).font().family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
        }
    }

    void missingColoursFallBackToTheDefaults()
    {
        resetHighlightStyle();
        const HighlightedSearchTermTransformer transformer(fixedHighlighter(QStringLiteral("0+1"), QStringLiteral("2+1")));
        // Each character shows one case: "a" is a match, the space is plain and "b" is a whole
        // term.
        const StyledString s = transformer.highlightedString(QStringLiteral("a b"));
        QCOMPARE(s.formatAt(0).foreground().color(), SearchTermHighlightStyle::defaultSearchTermColor());
        QCOMPARE(s.formatAt(1).foreground().color(), QColor(Qt::white));
        QCOMPARE(s.formatAt(2).foreground().color(), SearchTermHighlightStyle::defaultExactSearchTermColor());
    }

    // The source match on character 0 must leave no mark; only the target range 2+3 counts.
    void aTargetVariantMarksByTheTargetRules()
    {
        const HighlightedSearchTermTransformer transformer(
            fixedHighlighter(QStringLiteral("0+1"), {}, QStringLiteral("2+3")), SearchTermHighlighter::Side::Target);
        QCOMPARE(styleMap(transformer.highlightedString(QStringLiteral("a cat"))), QStringLiteral("..MMM"));
    }

    void onlyStringsAreConverted_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("absent") << QVariant();
        // This variant is valid and holds a null pointer, unlike the absent value above, so
        // testing isValid() alone would not catch it.
        QTest::newRow("null placeholder") << QVariant::fromValue(nullptr);
        QTest::newRow("null string") << QVariant(QString());
        QTest::newRow("number") << QVariant(3);
    }

    // The answer is an invalid variant, not an empty styled string, even for a null string.
    void onlyStringsAreConverted()
    {
        QFETCH(QVariant, value);
        const HighlightedSearchTermTransformer transformer(fixedHighlighter(QStringLiteral("0+1"), {}));
        QVERIFY(!transformer.transformedValue(value).isValid());
    }

    void registeredUnderItsNameOneWay()
    {
        HighlightedSearchTermTransformer::registerTransformer();
        // Looked up by the written-out name rather than name(), so a change to the registered name
        // makes the test fail.
        const auto transformer = ValueTransformer::valueTransformerForName(
            QStringLiteral("NSStringWithHighlightedSearchTermTransformer"));
        QVERIFY(transformer);
        QVERIFY(!transformer->allowsReverseTransformation());
        // No lookup controller exists, so nothing is marked.
        QCOMPARE(styleMap(transformer->transformedValue(QStringLiteral("a cat")).value<StyledString>()),
                 QStringLiteral("....."));
        // The registry is reached through static calls and outlasts this test, so the name is
        // given a null transformer at the end.
        ValueTransformer::setValueTransformer(nullptr, HighlightedSearchTermTransformer::name());
    }

    void aDocumentTakesTheStyledText()
    {
        // In "one\ncat two" the line break is character 3, so 4+3 covers "cat".
        const HighlightedSearchTermTransformer transformer(fixedHighlighter(QStringLiteral("4+3"), {}));
        QTextDocument document;
        document.setPlainText(QStringLiteral("before"));
        StyledTextDocument::setStyledString(&document, transformer.highlightedString(QStringLiteral("one\ncat two")));
        QCOMPARE(document.toPlainText(), QStringLiteral("one\ncat two"));
        QCOMPARE(document.blockCount(), 2);
        // The text is replaced without leaving an undo step that could bring "before" back.
        QVERIFY(!document.isUndoAvailable());
        // charFormat() describes the character before the cursor, so position 6 reads the "a" of
        // "cat" and position 9 the "t" of "two".
        const auto formatAfter = [&](int position) {
            QTextCursor cursor(&document);
            cursor.setPosition(position);
            return cursor.charFormat();
        };
        QCOMPARE(formatAfter(6).foreground().color(), kMatch); // inside "cat"
        QCOMPARE(formatAfter(6).fontWeight(), int(QFont::Bold));
        QCOMPARE(formatAfter(9).foreground().color(), QColor(Qt::white));
        // An empty styled string must clear the old text, not leave it standing.
        StyledTextDocument::setStyledString(&document, StyledString());
        QVERIFY(document.isEmpty());
    }
};

TARVEL_TEST_CLASS(tst_HighlightedSearchTermTransformer)

#include "tst_HighlightedSearchTermTransformer.moc"
