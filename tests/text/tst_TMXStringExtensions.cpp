/*
 * Checks how text is split into words and sentences, how whole words are found again in a text,
 * and how the named clean-up operations rewrite it. Nearly all tests are tables: a _data slot
 * supplies rows and the slot of the same name makes one call per row. The word functions take a
 * minimum length either as an argument or, when it is left out, from the shared settings. Those
 * settings are the one piece of state the tests share, so they are put back after each run.
 * Lengths and positions count UTF-16 units, which the rows with supplementary characters make
 * visible.
 */
#include <TestRunner.h>

#include <text/TMXStringExtensions.h>
#include <text/TextMunger.h>

#include <foundation/Settings.h>

#include <QTest>

using Ranges = QList<TextRange>;

namespace {
QString u(const char16_t *text)
{
    return QString::fromUtf16(text);
}

const QString kMinimumKey = QStringLiteral("minimumRelevanceWordSize");
} // namespace

class tst_TMXStringExtensions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after each test function and after each data row, also when a check has
    // failed, so a changed minimum cannot leak into the next one.
    void cleanup()
    {
        Settings::shared().resetToFactoryValue(kMinimumKey);
    }

    void wordsOfString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("minimum");
        QTest::addColumn<QStringList>("words");

        // With a minimum of 3, "A", "a" and "42" are dropped while "cat" with exactly 3 stays. The
        // hyphen separates, so "dog" and "house" are measured one by one.
        QTest::newRow("short words dropped") << "A cat, a dog-house and 42 cats" << qsizetype(3)
                                             << QStringList{"cat", "dog", "house", "and", "cats"};
        // Hyphens and both kinds of apostrophe split words, but symbols such as + and $ belong to
        // the word they touch.
        QTest::newRow("punctuation splits, symbols stay") << u(u"e-mail l'homme l\u2019arbre x+y $5") << qsizetype(0)
                                                          << QStringList{"e", "mail", "l", "homme", "l", "arbre", "x+y", "$5"};
        QTest::newRow("digits are word characters") << "2009 A4 3.5" << qsizetype(0) << QStringList{"2009", "A4", "3", "5"};
        QTest::newRow("brackets, slashes, quotes") << u(u"(a/b) «c» \"d\"") << qsizetype(0) << QStringList{"a", "b", "c", "d"};
        QTest::newRow("duplicates kept") << "the cat the" << qsizetype(0) << QStringList{"the", "cat", "the"};
        QTest::newRow("only delimiters") << " ,.;\n\t- " << qsizetype(0) << QStringList();
        QTest::newRow("absent text") << QString() << qsizetype(0) << QStringList();
        // The letter is a single character stored as a surrogate pair, so its length is 2 and it
        // passes a minimum of 2.
        QTest::newRow("length in code units") << u(u"\U0001D400 ab") << qsizetype(2) << QStringList{u(u"\U0001D400"), "ab"};
        // There are no spaces to split at here: the first three characters still become two words,
        // which takes real word segmentation and not just a set of delimiters.
        QTest::newRow("ideographic full stop") << u(u"今日は。明日") << qsizetype(0) << QStringList{u(u"今日"), u(u"は"), u(u"明日")};
        // The minimum of 3 removes "to" but spares the two-character Chinese words, since a short
        // word in that script is a full word.
        QTest::newRow("short ideographic words stay") << u(u"打开文件 to open") << qsizetype(3) << QStringList{u(u"打开"), u(u"文件"), "open"};
    }

    void wordsOfString()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, minimum);
        QFETCH(QStringList, words);
        QCOMPARE(TMXStringExtensions::wordsOfString(text, minimum), words);
    }

    // The minimum is read from the settings on every call.
    void minimumFromSettings()
    {
        const QString text = QStringLiteral("A cat and a mouse");
        // Nothing is stored yet, so the factory value applies, and it lets even one-letter words
        // through.
        QCOMPARE(TMXStringExtensions::wordsOfString(text), (QStringList{"A", "cat", "and", "a", "mouse"}));
        Settings::shared().setValue(kMinimumKey, 4);
        QCOMPARE(TMXStringExtensions::wordsOfString(text), QStringList{"mouse"});
        // The unique list obeys the same setting: "cat" is shorter than 4, and "mouse" folds into
        // "Mouse", which came first and keeps its spelling.
        QCOMPARE(TMXStringExtensions::uniqueWordsOfString(QStringLiteral("Mouse mouse cat"), TextCompare::CaseInsensitive),
                 QStringList{"Mouse"});
        // A negative minimum filters nothing, so all five words are back.
        Settings::shared().setValue(kMinimumKey, -1);
        QCOMPARE(TMXStringExtensions::wordsOfString(text).size(), 5);
    }

    void uniqueWordsOfString_data()
    {
        QTest::addColumn<QString>("text");
        // The options are bit flags handed over as a plain number: 1 ignores case, and 129 adds
        // 128, which ignores diacritics.
        QTest::addColumn<uint>("options");
        QTest::addColumn<QStringList>("words");

        QTest::newRow("exact") << "The cat saw the Cat" << 0u << QStringList{"The", "cat", "saw", "the", "Cat"};
        QTest::newRow("case-insensitive") << "The cat saw the Cat" << 1u << QStringList{"The", "cat", "saw"};
        QTest::newRow("case and diacritics") << "The cat saw the Cat" << 129u << QStringList{"The", "cat", "saw"};
        // Case is folded, so "Resume" is lost to "resume", but "résumé" stays a word of its own
        // even with the diacritics flag set. The range search below does honour that flag.
        QTest::newRow("accents always count") << u(u"resume résumé Resume") << 129u << QStringList{"resume", u(u"résumé")};
    }

    void uniqueWordsOfString()
    {
        QFETCH(QString, text);
        QFETCH(uint, options);
        QFETCH(QStringList, words);
        QCOMPARE(TMXStringExtensions::uniqueWordsOfString(text, options, 3), words);
    }

    void rangesForWords_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("options");
        QTest::addColumn<qsizetype>("minimum");
        QTest::addColumn<Ranges>("ranges");

        const QString cats = QStringLiteral("Cat cats scat cat_ (cat)");
        // Ranges are location and length. "cats" and "scat" are refused because a letter touches
        // the match, while the underscore and the brackets count as word boundaries, which lets 14
        // and 20 through.
        QTest::newRow("whole words only") << QStringList{"cat"} << cats << 1u << qsizetype(3) << Ranges{{0, 3}, {14, 3}, {20, 3}};
        // The minimum is held against the word searched for: "cat" has 3 units, so with 4 it is
        // not looked up at all.
        QTest::newRow("too short") << QStringList{"cat"} << cats << 1u << qsizetype(4) << Ranges();
        QTest::newRow("exact case") << QStringList{"cat"} << cats << 0u << qsizetype(0) << Ranges{{14, 3}, {20, 3}};
        // Each word is searched on its own and nothing is merged, so two words that match the same
        // place report it twice.
        QTest::newRow("two words, same text") << QStringList{"cat", "CAT"} << cats << 1u << qsizetype(3)
                                              << Ranges{{0, 3}, {0, 3}, {14, 3}, {14, 3}, {20, 3}, {20, 3}};
        // The result follows the text and not the word list: "b" is searched first, yet its range
        // at 2 lands between those of "a" at 0 and 4.
        QTest::newRow("sorted by location") << QStringList{"b", "a"} << "a b a" << 0u << qsizetype(0) << Ranges{{0, 1}, {2, 1}, {4, 1}};
        QTest::newRow("diacritic-insensitive") << QStringList{"naive"} << u(u"naïve") << 129u << qsizetype(0) << Ranges{{0, 5}};
        QTest::newRow("diacritics count") << QStringList{"naive"} << u(u"naïve") << 1u << qsizetype(0) << Ranges();
        // The length is that of the text found. The word has 7 letters, but ß matches "ss", so the
        // range covers the 6 units of "Straße" that start after "die ".
        QTest::newRow("match longer than the word") << QStringList{"strasse"} << u(u"die Straße") << 1u << qsizetype(0) << Ranges{{4, 6}};
        // The unit next to the match is half of a surrogate pair. The boundary test has to read
        // the whole character to see that it is a letter and refuse the match.
        QTest::newRow("supplementary letter before") << QStringList{"ab"} << u(u"\U0001D400ab") << 0u << qsizetype(0) << Ranges();
        QTest::newRow("supplementary letter after") << QStringList{"ab"} << u(u"ab\U0001D400") << 0u << qsizetype(0) << Ranges();
        // The emoji is a surrogate pair too, but not a letter, so the match stands; it starts at 2
        // because the emoji takes two units.
        QTest::newRow("emoji is no letter") << QStringList{"ab"} << u(u"\U0001F600ab") << 0u << qsizetype(0) << Ranges{{2, 2}};
        QTest::newRow("empty word") << QStringList{""} << "abc" << 0u << qsizetype(0) << Ranges();
    }

    void rangesForWords()
    {
        QFETCH(QStringList, words);
        QFETCH(QString, text);
        QFETCH(uint, options);
        QFETCH(qsizetype, minimum);
        QFETCH(Ranges, ranges);
        QCOMPARE(TMXStringExtensions::rangesForWords(words, text, options, minimum), ranges);
    }

    void stringByTrimmingWhitespace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Trimming stops at the line break: the blank behind it goes, the break itself and
        // everything before it stay.
        QTest::newRow("line breaks stay") << " \tHello\n " << "Hello\n";
        QTest::newRow("other spaces") << u(u"\u3000x\u00A0") << "x";
        QTest::newRow("blank") << " \t " << "";
    }

    void stringByTrimmingWhitespace()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(TMXStringExtensions::stringByTrimmingWhitespace(text), expected);
    }

    void sentences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("sentences");

        // A sentence takes its whole run of terminators along, and a last one without any is kept
        // as it is.
        QTest::newRow("terminator runs") << "  Hi there! How are you?? Fine" << QStringList{"Hi there!", "How are you??", "Fine"};
        QTest::newRow("blank before terminators stays") << "Wait ... what" << QStringList{"Wait ...", "what"};
        QTest::newRow("ellipsis") << "Hello world... and more" << QStringList{"Hello world...", "and more"};
        // A terminator with no text before it ends the scan. Here that happens right at the start,
        // so "so" is never reached and the list is empty.
        QTest::newRow("terminator first") << "...so" << QStringList();
        QTest::newRow("terminator after blank at the start") << ". Hello" << QStringList();
        // After "Hi!" the scan meets "?" with only a blank before it and stops, so "No" is lost
        // although it is ordinary text.
        QTest::newRow("stops for good") << "Hi! ?No" << QStringList{"Hi!"};
        QTest::newRow("line breaks inside a body") << "Line one\nline two. End" << QStringList{"Line one\nline two.", "End"};
        // A colon does not end a sentence here, while the sentence capping in the clean-up rows
        // does capitalise after one.
        QTest::newRow("colon is no terminator") << "Time: 10:30" << QStringList{"Time: 10:30"};
        QTest::newRow("breaks before a body dropped") << "One.\n\n  Two." << QStringList{"One.", "Two."};
        QTest::newRow("empty") << "" << QStringList();
        QTest::newRow("blank") << " \t" << QStringList();
    }

    void sentences()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, sentences);
        QCOMPARE(TMXStringExtensions::sentences(text), sentences);
    }

    void cleanUp_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Takes the texts as QString so that rows can mix u"" literals with null strings. The
        // operation name includes its trailing colon, which is part of the key looked up in
        // cleanUp().
        const auto row = [](const char *name, const char *operation, const QString &text, const QString &expected) {
            QTest::newRow(name) << QString::fromLatin1(operation) << text << expected;
        };

        // Blanks at the start of a line and lines of only blanks go, but the blank after "a"
        // stays. The breaks in between collapse into a single carriage return.
        row("CRs: blank lines go, trailing blanks stay", "stringByRemovingMultipleCRs:", u(u"  a \n\n \n b"), u(u"a \rb"));
        // CR and LF together count as one break, and a break at the end of the text is dropped.
        row("CRs: CRLF", "stringByRemovingMultipleCRs:", u(u"one\r\ntwo\n"), u(u"one\rtwo"));
        row("CRs: line separator", "stringByRemovingMultipleCRs:", u(u"one\u2028two"), u(u"one\rtwo"));
        row("CRs: blank", "stringByRemovingMultipleCRs:", u(u" \n\t\n"), QString());
        row("CRs: empty", "stringByRemovingMultipleCRs:", QString(), QString());

        row("caps: each terminator", "stringBySentenceCappingString:", u(u"hello. world! ok"), u(u"Hello. World! Ok"));
        row("caps: colon", "stringBySentenceCappingString:", u(u"note: see below"), u(u"Note: See below"));
        row("caps: no space needed", "stringBySentenceCappingString:", u(u"hello.world"), u(u"Hello.World"));
        row("caps: single letter", "stringBySentenceCappingString:", u(u"yes. i"), u(u"Yes. I"));
        // After a terminator the search for the next letter gives up at a line break, so "two"
        // stays in lower case.
        row("caps: a line break stops the walk", "stringBySentenceCappingString:", u(u"one.\ntwo"), u(u"One.\ntwo"));
        // Quotes and blanks are stepped over on the way to the letter, both at the start of the
        // text and after a terminator.
        row("caps: punctuation after the terminator", "stringBySentenceCappingString:", u(u"\"quoted.\" next"), u(u"\"Quoted.\" Next"));
        row("caps: nothing lower-cased", "stringBySentenceCappingString:", u(u"keep CAPS. x"), u(u"Keep CAPS. X"));
        // Upper-casing ß yields two letters, so the text grows from 4 units to 6. Positions taken
        // before the first replacement no longer fit after it.
        row("caps: longer upper case", "stringBySentenceCappingString:", u(u"ß. ß"), u(u"SS. SS"));
        // The letter is a surrogate pair, and its case changes only if both halves are mapped
        // together as one character.
        row("caps: supplementary letter", "stringBySentenceCappingString:", u(u"a. \U00010428x"), u(u"A. \U00010400x"));
        row("caps: empty", "stringBySentenceCappingString:", QString(), QString());
        row("caps forcing lower case", "stringBySentenceCappingStringForcingLowercase:", u(u"HELLO. WORLD"), u(u"Hello. World"));
        // Sigma has a special form at the end of a word. Lower-casing letter by letter would miss
        // it, as the choice depends on the neighbours.
        row("caps forcing lower case: final sigma", "stringBySentenceCappingStringForcingLowercase:", u(u"ΟΔΟΣ. ΝΑΙ"),
            u(u"Οδος. Ναι"));

        // Only runs of the space character shrink; the two tabs stay.
        row("spaces", "stringByRemovingMultipleSpaces:", u(u"a   b\t\tc"), u(u"a b\t\tc"));
        row("non-alphanumerics", "stringByRemovingNonAlphanumerics:", u(u"a+b=c\n"), u(u"abc"));
        row("leading", "stringByRemovingLeadingNumeralsAndPunctuation:", u(u"  12. Apples"), u(u"Apples"));
        // The rest of each word is lower-cased, and only a blank begins a new word here: "wide"
        // after the hyphen gets no capital.
        row("word caps", "stringByWordCappingString:", u(u"hELLO wORLD-wide"), u(u"Hello World-wide"));
        row("word caps: final sigma", "stringByWordCappingString:", u(u"ΟΔΟΣ ΚΑΙ"), u(u"Οδος Και"));
        row("trimming", "stringByTrimmingWhitespace:", u(u"\t a \n"), u(u"a \n"));
    }

    void cleanUp()
    {
        QFETCH(QString, operation);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // The lookup is checked before the call, so a misspelt name in a row fails the test
        // instead of calling an empty operation.
        const TextOperation apply = TMXStringExtensions::operationNamed(operation);
        QVERIFY(apply);
        QCOMPARE(apply(text), expected);
    }
};

TARVEL_TEST_CLASS(tst_TMXStringExtensions)

#include "tst_TMXStringExtensions.moc"
