/*
 * Checks how TextMunger splits text into words and sentences, counts them, cleans text up and
 * replaces search terms. Most checks are tables: a slot ending in _data declares typed columns and
 * fills rows, and Qt Test runs the slot of the same name once for each row. The clean-up table
 * holds operation names, so a single slot resolves and runs them all. No slot leaves state behind
 * for another, so their order does not matter.
 */
#include <TestRunner.h>

#include <text/TMXStringExtensions.h>
#include <text/TextMunger.h>

#include <QTest>

using Ranges = QList<TextRange>;
Q_DECLARE_METATYPE(TextRange)

namespace {
// Samples written with \u escapes stay readable in test names.
QString u(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// Each letter takes a surrogate pair, so size() is 4 for two letters. Code that took a code unit
// for a letter would split a pair or shift the positions after it, and the rows built on this
// value would fail.
const QString kMathBoldAB = QString::fromUcs4(U"\U0001D400\U0001D401"); // two supplementary letters
} // namespace

class tst_TextMunger : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // `words` passes over numbers and takes kana and ideographic words; `wordCount` counts words of letters.
    void wordsAndCount_data()
    {
        // Qt Test compares types, not just values: what a row streams and what QFETCH names must
        // be exactly the column's type. That is why the counts are written qsizetype(0) and not
        // plain 0, which is an int.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<qsizetype>("count");

        QTest::newRow("empty") << QString() << QStringList() << qsizetype(0);
        QTest::newRow("punctuation only") << QStringLiteral(" ,.;\n- ") << QStringList() << qsizetype(0);
        QTest::newRow("plain") << QStringLiteral("Hello, world!") << QStringList{"Hello", "world"} << qsizetype(2);
        QTest::newRow("first token a number") << QStringLiteral("2009 was good") << QStringList{"was", "good"} << qsizetype(2);
        QTest::newRow("number midway") << u(u"Straße über 10€ heute") << QStringList{u(u"Straße"), u(u"über"), "heute"} << qsizetype(3);
        // A4 mixes a letter with a digit and is left out like a number, so one letter in a token
        // is not enough: two words of three tokens remain.
        QTest::newRow("letters with digits") << QStringLiteral("size A4 paper") << QStringList{"size", "paper"} << qsizetype(2);
        QTest::newRow("apostrophes inside") << u(u"don't l'homme l\u2019homme") << QStringList{"don't", "l'homme", u(u"l\u2019homme")} << qsizetype(3);
        QTest::newRow("symbols between words") << QStringLiteral("e-mail x+y $5 now") << QStringList{"e", "mail", "x", "y", "now"} << qsizetype(5);
        QTest::newRow("emoji between words") << u(u"ok \U0001F600 fine") << QStringList{"ok", "fine"} << qsizetype(2);
        // Four words but a count of zero: the list takes ideographs and kana, the count does not.
        // The next row mixes scripts, where four words are listed and the three Latin ones
        // counted.
        QTest::newRow("japanese") << u(u"日本語のテキストです。") << QStringList{u(u"日本語"), u(u"の"), u(u"テキスト"), u(u"です")} << qsizetype(0);
        QTest::newRow("japanese after latin") << u(u"TMX ファイル and more") << QStringList{"TMX", u(u"ファイル"), "and", "more"} << qsizetype(3);
        QTest::newRow("chinese") << u(u"复制 3 个文件") << QStringList{u(u"复制"), u(u"个"), u(u"文件")} << qsizetype(0);
        QTest::newRow("words after a number") << QStringLiteral("delayed by about 20 minutes.") << QStringList{"delayed", "by", "about", "minutes"} << qsizetype(4);
        QTest::newRow("supplementary letters") << kMathBoldAB + QStringLiteral(" word") << QStringList{kMathBoldAB, "word"} << qsizetype(2);
    }

    void wordsAndCount()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QFETCH(qsizetype, count);
        QCOMPARE(TextMunger::words(text), words);
        QCOMPARE(TextMunger::wordCount(text), count);
    }

    void wordRangesCountCodeUnits()
    {
        const QString text = kMathBoldAB + QStringLiteral(" word, ok");
        // Counted in code units: the two letters fill 0 to 3 and the blank 4, so "word" starts at
        // 5; the comma is 9 and the blank 10, which puts "ok" at 11. The outer parentheses keep
        // the macro from taking the commas between the braces as argument separators.
        QCOMPARE(TextMunger::wordRanges(text), (Ranges{{0, 4}, {5, 4}, {11, 2}}));
        QCOMPARE(TextMunger::wordRanges(QStringLiteral("42 is it")), (Ranges{{3, 2}, {6, 2}}));
    }

    // The search-term rule splits at punctuation and keeps digits and symbols in words; the
    // tokenizer follows the segmentation rules.
    void theTwoWordRulesDiffer_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("termWords");
        QTest::addColumn<QStringList>("segmentWords");

        QTest::newRow("apostrophe") << QStringLiteral("don't stop") << QStringList{"don", "t", "stop"} << QStringList{"don't", "stop"};
        QTest::newRow("symbols") << QStringLiteral("x+y costs $5") << QStringList{"x+y", "costs", "$5"} << QStringList{"x", "y", "costs"};
        QTest::newRow("leading year") << QStringLiteral("2009 was good") << QStringList{"2009", "was", "good"} << QStringList{"was", "good"};
        QTest::newRow("decimal number") << QStringLiteral("pi is 3.14") << QStringList{"pi", "is", "3", "14"} << QStringList{"pi", "is"};
        QTest::newRow("japanese without spaces") << u(u"日本語のテキスト") << QStringList{u(u"日本語"), u(u"の"), u(u"テキスト")} << QStringList{u(u"日本語"), u(u"の"), u(u"テキスト")};
    }

    void theTwoWordRulesDiffer()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, termWords);
        QFETCH(QStringList, segmentWords);
        // Zero is the least word length and turns the limit off, so one-letter terms such as "t"
        // appear. The form without this argument takes its minimum from the settings, and the
        // expected lists would then depend on them.
        QCOMPARE(TMXStringExtensions::wordsOfString(text, 0), termWords);
        QCOMPARE(TextMunger::words(text), segmentWords);
    }

    void uniqueWords()
    {
        const QStringList words{"The", "cat", "the", "Cat", "résumé", "resume"};
        QCOMPARE(TextMunger::uniqueWordsInArray(words, TextCompare::Exact),
                 (QSet<QString>{"The", "cat", "the", "Cat", "résumé", "resume"}));
        // The first spelling met stays; accents always count.
        QCOMPARE(TextMunger::uniqueWordsInArray(words, TextCompare::CaseInsensitive),
                 (QSet<QString>{"The", "cat", "résumé", "resume"}));
        // The diacritic option changes nothing here: of the six words only the two case pairs
        // merge, The with the and cat with Cat, which leaves four. Folding accents too would give
        // three.
        QCOMPARE(TextMunger::uniqueWordsInArray(words, TextCompare::CaseInsensitive | TextCompare::DiacriticInsensitive).size(), 4);
        // A set has no fixed iteration order, so whether Word or word is met first, and so kept,
        // can vary. The checks therefore ask for the size and for the word without a twin.
        const QSet<QString> fromSet = TextMunger::uniqueWordsInArray(QSet<QString>{"Word", "word", "other"}, TextCompare::CaseInsensitive);
        QCOMPARE(fromSet.size(), 2);
        QVERIFY(fromSet.contains(QStringLiteral("other")));
        QCOMPARE(TextMunger::uniqueWordsInString(QStringLiteral("A cat and a Cat"), TextCompare::CaseInsensitive),
                 (QSet<QString>{"A", "cat", "and"}));
    }

    void sentences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("sentences");

        QTest::newRow("empty") << QString() << QStringList();
        // Blanks after a sentence belong to it, single or double, so the pieces put end to end
        // give the text back. The test slot relies on this when it works out the ranges.
        QTest::newRow("keeps trailing blanks") << QStringLiteral("Hello there. How are you?  Fine")
                                               << QStringList{"Hello there. ", "How are you?  ", "Fine"};
        QTest::newRow("line break ends a sentence") << QStringLiteral("First line\nSecond line")
                                                    << QStringList{"First line\n", "Second line"};
        // Full stops before a lower-case letter do not end a sentence here, but in the row below
        // an exclamation or question mark does.
        QTest::newRow("ellipsis before lower case") << QStringLiteral("Wait... what") << QStringList{"Wait... what"};
        QTest::newRow("question before lower case") << QStringLiteral("hello! how are you? fine.")
                                                    << QStringList{"hello! ", "how are you? ", "fine."};
        QTest::newRow("japanese") << u(u"今日は。明日も。") << QStringList{u(u"今日は。"), u(u"明日も。")};
    }

    void sentences()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, sentences);
        QCOMPARE(TextMunger::sentences(text), sentences);
        QCOMPARE(TextMunger::sentenceCount(text), sentences.size());
        Ranges expected;
        qsizetype at = 0;
        // Sentences cover the text without gaps, so each range starts where the one before it
        // ends. For "Hello there. How are you?  Fine" the lengths 13, 14 and 4 give the starts 0,
        // 13 and 27.
        for (const QString &s : sentences) {
            expected.append({at, s.size()});
            at += s.size();
        }
        QCOMPARE(TextMunger::sentenceRanges(text), expected);
    }

    void cleanUp_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char *name, const char *operation, const QString &text, const QString &expected) {
            QTest::newRow(name) << QString::fromLatin1(operation) << text << expected;
        };

        row("trim blanks and breaks", "trim:", u(u"\n  text \t\n"), u(u"text"));
        row("trim other separators", "trim:", u(u"\u2028a b\u00A0\u3000"), u(u"a b"));
        row("trim only blanks", "trim:", u(u" \r\n\t"), QString());
        row("trim supplementary edge", "trim:", kMathBoldAB + u(u" "), kMathBoldAB);

        row("non-alphanumerics: symbols", "removeNonAlphanumerics:", u(u"a+b=c"), u(u"abc"));
        // The Unicode category decides: + and = in the row above are symbols and go, while & is
        // punctuation and stays, as do the blanks around it.
        row("non-alphanumerics: ampersand is punctuation", "removeNonAlphanumerics:", u(u"Tom & Jerry"), u(u"Tom & Jerry"));
        row("non-alphanumerics: breaks go, tabs stay", "removeNonAlphanumerics:", u(u"line\r\nbreak\ttab"), u(u"linebreak\ttab"));
        row("non-alphanumerics: emoji pair goes whole", "removeNonAlphanumerics:", u(u"a\U0001F600b"), u(u"ab"));
        row("non-alphanumerics: supplementary letters stay", "removeNonAlphanumerics:", kMathBoldAB + u(u"!"), kMathBoldAB + u(u"!"));
        row("non-alphanumerics: format and lone surrogate", "removeNonAlphanumerics:", u(u"x\u200By") + QChar(0xDC00), u(u"xy"));

        row("leading: digits, dot, blanks", "removeLeadingNumeralsAndPunctuation:", u(u"  12. Apples"), u(u"Apples"));
        row("leading: brackets and dash", "removeLeadingNumeralsAndPunctuation:", u(u"(3) - x"), u(u"x"));
        row("leading: a line break ends the run", "removeLeadingNumeralsAndPunctuation:", u(u"\n1. x"), u(u"\n1. x"));
        row("leading: supplementary digits", "removeLeadingNumeralsAndPunctuation:", u(u"\U0001D7CF\U0001D7D0 Apples"), u(u"Apples"));
        row("leading: all of it", "removeLeadingNumeralsAndPunctuation:", u(u"12."), QString());

        row("trailing: one character", "removeTrailingNumeralsAndPunctuation:", u(u"A"), u(u"A"));
        row("trailing: empty", "removeTrailingNumeralsAndPunctuation:", QString(), QString());
        // The first character is kept even when it is itself punctuation or a digit: three dots
        // leave one, and 123 leaves 1. The leading counterpart has no such limit and can empty the
        // text.
        row("trailing: first character stays", "removeTrailingNumeralsAndPunctuation:", u(u"..."), u(u"."));
        row("trailing: digits", "removeTrailingNumeralsAndPunctuation:", u(u"123"), u(u"1"));
        row("trailing: colon, number, dot", "removeTrailingNumeralsAndPunctuation:", u(u"Total: 42."), u(u"Total"));
        row("trailing: a line break stops", "removeTrailingNumeralsAndPunctuation:", u(u"ok!\n"), u(u"ok!\n"));
        // First character means code point here: the kept digit is two code units long, and
        // keeping one would leave half a pair.
        row("trailing: supplementary first character whole", "removeTrailingNumeralsAndPunctuation:", u(u"\U0001D7CF\U0001D7D0"), u(u"\U0001D7CF"));
        row("trailing: supplementary digits", "removeTrailingNumeralsAndPunctuation:", u(u"Total \U0001D7CF\U0001D7D0"), u(u"Total"));

        row("uppercase: full mapping", "uppercase:", u(u"straße"), u(u"STRASSE"));
        row("lowercase", "lowercase:", u(u"ÀB \U00010400"), u(u"àb \U00010428"));
        // Lower-casing looks at the neighbours: a sigma that ends a word is «ς».
        row("lowercase: final sigma", "lowercase:", u(u"ΟΔΟΣ ΚΑΙ"), u(u"οδος και"));
        // A sigma with no letter before it is not final and stays σ; in the last word a letter
        // precedes it and a full stop follows, which makes it ς.
        row("lowercase: sigma inside and alone", "lowercase:", u(u"ΣΟΦΙΑ Σ ΟΣ."), u(u"σοφια σ ος."));

        row("word caps: hyphen is inside a word", "wordCaps:", u(u"hELLO wORLD-wide"), u(u"Hello World-wide"));
        row("word caps: tabs and breaks delimit", "wordCaps:", u(u"one\ntwo\tthree  four"), u(u"One\nTwo\tThree  Four"));
        row("word caps: supplementary first letter", "wordCaps:", u(u"\U00010428\U00010428 x"), u(u"\U00010400\U00010428 X"));
        row("word caps: longer upper case", "wordCaps:", u(u"ßx"), u(u"SSx"));
        row("word caps: final sigma", "wordCaps:", u(u"ΟΔΟΣ ΚΑΙ ΑΣ"), u(u"Οδος Και Ας"));
        row("word caps: initial sigma", "wordCaps:", u(u"σοφια"), u(u"Σοφια"));

        row("sentence caps", "sentenceCaps:", u(u"hello! how are you? fine."), u(u"Hello! How are you? Fine."));
        // Just the first character of a sentence is a candidate: the second sentence opens with a
        // quotation mark, so the q after it stays small.
        row("sentence caps: quotation mark first", "sentenceCaps:", u(u"hi! \"quoted\" text"), u(u"Hi! \"quoted\" text"));
        // The first replacement makes the text one code unit longer, and the capital for "ok" must
        // still land on its o.
        row("sentence caps: longer upper case", "sentenceCaps:", u(u"ß is here! ok"), u(u"SS is here! Ok"));
        row("sentence caps: no lower-casing", "sentenceCaps:", u(u"keep CAPS"), u(u"Keep CAPS"));
        row("sentence caps forcing lower case", "sentenceCapsForcingLowercase:", u(u"THIS IS IT. AND MORE"), u(u"This is it. And more"));
        // «İ» lower-cases to two code units, «i» and a combining dot: the second sentence start
        // must not move with it.
        row("sentence caps forcing lower case: longer lower case", "sentenceCapsForcingLowercase:", u(u"İSTANBUL. NEXT"),
            u(u"I\u0307stanbul. Next"));
        row("sentence caps forcing lower case: final sigma", "sentenceCapsForcingLowercase:", u(u"ΟΔΟΣ. ΝΑΙ"), u(u"Οδος. Ναι"));

        row("delete first sentence", "deleteFirstSentence:", u(u"One. Two. Three."), u(u"Two. Three."));
        // A text of one sentence comes back as it is, so deleting does not leave it empty. The
        // last-sentence operation does the same.
        row("delete first of one sentence", "deleteFirstSentence:", u(u"Only one."), u(u"Only one."));
        row("delete last sentence", "deleteLastSentence:", u(u"One. Two. Three."), u(u"One. Two. "));
        row("delete last of one sentence", "deleteLastSentence:", u(u"Only one."), u(u"Only one."));
        row("delete last of nothing", "deleteLastSentence:", QString(), QString());

        // Runs of U+0020 shrink to one; tabs and no-break spaces in the rows below pass unchanged.
        // A run at either end shrinks as well but is not trimmed away.
        row("multiple spaces", "removeMultipleSpaces:", u(u"a     b"), u(u"a b"));
        row("multiple spaces: tabs stay", "removeMultipleSpaces:", u(u"a\t\tb"), u(u"a\t\tb"));
        row("multiple spaces: no-break spaces stay", "removeMultipleSpaces:", u(u"a\u00A0\u00A0b"), u(u"a\u00A0\u00A0b"));
        row("multiple spaces: at the ends", "removeMultipleSpaces:", u(u"  a  "), u(u" a "));

        row("multiple newlines", "removeMultipleNewlines:", u(u"a\r\n\r\n\nb"), u(u"a\nb"));
        row("multiple newlines: at the start", "removeMultipleNewlines:", u(u"\n\na"), u(u"\na"));
        row("multiple newlines: a line of spaces survives", "removeMultipleNewlines:", u(u"a\n  \nb"), u(u"a\n  \nb"));
        // Breaks of other kinds are rewritten as LF even when they stand alone: the single CR
        // before c turns into LF.
        row("multiple newlines: separators and CR", "removeMultipleNewlines:", u(u"a\u2028\u2029b\rc"), u(u"a\nb\nc"));
    }

    void cleanUp()
    {
        QFETCH(QString, operation);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const TextOperation apply = TextMunger::operationNamed(operation);
        // An unknown name gives an operation that tests false. QVERIFY then returns from the slot,
        // so the call below is not made on it.
        QVERIFY(apply);
        QCOMPARE(apply(text), expected);
    }

    void everyEditorOperationHasItsName()
    {
        const QStringList names{"trim:", "removeNonAlphanumerics:", "removeLeadingNumeralsAndPunctuation:",
                                "removeTrailingNumeralsAndPunctuation:", "uppercase:", "lowercase:", "wordCaps:",
                                "sentenceCaps:", "sentenceCapsForcingLowercase:", "deleteFirstSentence:",
                                "deleteLastSentence:", "removeMultipleSpaces:", "removeMultipleNewlines:"};
        // The name goes into the failure message because the loop has no row label to tell which
        // one is missing.
        for (const QString &name : names)
            QVERIFY2(TextMunger::operationNamed(name), qPrintable(name));
        QVERIFY(!TextMunger::operationNamed(u"trim"));
        QVERIFY(!TextMunger::operationNamed(u"stringByRemovingMultipleCRs:"));
    }

    void searchAndReplace_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("options");
        QTest::addColumn<QString>("expected");

        QTest::newRow("exact") << "cat" << "dog" << "Cat cat CAT" << 0u << "Cat dog CAT";
        QTest::newRow("case-insensitive") << "cat" << "dog" << "Cat cat CAT" << 1u << "dog dog dog";
        // 129 is 128 + 1. The 128 makes accents equal and the 1 ignores case; the row below passes
        // 1 alone, and ï no longer matches i.
        QTest::newRow("diacritic-insensitive") << "naive" << "simple" << u(u"naïve idea") << 129u << "simple idea";
        QTest::newRow("diacritics count") << "naive" << "simple" << u(u"naïve idea") << 1u << u(u"naïve idea");
        // The scan goes on after each match: aa at 0 and at 2 are replaced, and the a at 4 has no
        // partner left.
        QTest::newRow("no overlaps") << "aa" << "b" << "aaaaa" << 0u << "bba";
        QTest::newRow("empty search") << "" << "x" << "abc" << 0u << "abc";
        QTest::newRow("removal") << " " << "" << "a b c" << 0u << "abc";
    }

    void searchAndReplace()
    {
        QFETCH(QString, search);
        QFETCH(QString, replacement);
        QFETCH(QString, text);
        QFETCH(uint, options);
        QFETCH(QString, expected);
        QCOMPARE(TextMunger::searchFor(search, replacement, text, options), expected);
    }
};

TARVEL_TEST_CLASS(tst_TextMunger)

#include "tst_TextMunger.moc"
