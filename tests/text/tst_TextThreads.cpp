#include <TestRunner.h>

#include <text/TMXLanguageCodeTransformer.h>
#include <text/TMXStringExtensions.h>
#include <text/TextMunger.h>

#include <foundation/Settings.h>

#include <QCoreApplication>
#include <QTest>

#include <atomic>
#include <thread>

namespace {
// Everything one pass computes for one text, so two threads can be compared with the main one.
struct Results
{
    QStringList words;
    qsizetype wordCount = 0;
    QStringList sentences;
    QStringList termWords;
    qsizetype ranges = 0;
    QString cleaned;
    QString languageName;

    friend bool operator==(const Results &, const Results &) = default;
};

Results analyse(const QString &text, const QString &code)
{
    Results r;
    r.words = TextMunger::words(text);
    r.wordCount = TextMunger::wordCount(text);
    r.sentences = TextMunger::sentences(text);
    r.termWords = TMXStringExtensions::wordsOfString(text, 2);
    r.ranges = TMXStringExtensions::rangesForWords(r.termWords, text, 129, 2).size();
    r.cleaned = TextMunger::sentenceCapsForcingLowercase(TextMunger::removeMultipleSpaces(TextMunger::trim(text)));
    r.languageName = TMXLanguageCodeTransformer::languageCodeToDisplayName(code, false, false);
    return r;
}

const QStringList kTexts{
    QStringLiteral("  The quick brown fox.  It jumps over the lazy dog! "),
    QString::fromUtf16(u"Die Straße ist nass. Über 10 Autos fahren vorbei."),
    QString::fromUtf16(u"日本語のテキストです。もう一つの文。"),
    QString::fromUtf16(u"Пример текста. Второе предложение?"),
    QString::fromUtf16(u"\U0001D400\U0001D401 e-mail x+y $5 2009"),
};
const QStringList kCodes{"en", "de", "ja", "ru", "qqq"};

// Runs `work` on two threads at once, started together; the number of runs that failed.
template<typename Work>
int failuresOnTwoThreads(int rounds, Work work)
{
    std::atomic<int> failures{0};
    std::atomic<bool> go{false};
    const auto run = [&] {
        while (!go.load())
            std::this_thread::yield();
        for (int round = 0; round < rounds; ++round)
            failures += work() ? 0 : 1;
    };
    std::thread first(run);
    std::thread second(run);
    go = true;
    first.join();
    second.join();
    return failures.load();
}

const QString kMinimumKey = QStringLiteral("minimumRelevanceWordSize");
} // namespace

class tst_TextThreads : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        Settings::shared().resetToFactoryValue(kMinimumKey);
    }

    // The forms that take their minimum from the settings serve any thread, their first use
    // included: until the main thread has read the setting, threads use its factory value
    // (three); then they follow it as the main thread sees it change.
    void settingsMinimumFromWorkerThreads()
    {
        const QString text = QStringLiteral("A cat and a mouse, a Cat and a MOUSE");
        const auto formsGive = [&](qsizetype minimum) {
            return [&text, minimum] {
                return TMXStringExtensions::wordsOfString(text) == TMXStringExtensions::wordsOfString(text, minimum)
                    && TMXStringExtensions::uniqueWordsOfString(text, TextCompare::CaseInsensitive)
                    == TMXStringExtensions::uniqueWordsOfString(text, TextCompare::CaseInsensitive, minimum);
            };
        };
        // The factory value also as the user's, so the threads see three whether or not an
        // earlier test has had the main thread read the setting.
        Settings::shared().setValue(kMinimumKey, 3);
        QCOMPARE(failuresOnTwoThreads(100, formsGive(3)), 0);
        QCoreApplication::sendPostedEvents(); // the main thread's turn to read the setting

        Settings::shared().setValue(kMinimumKey, 5);
        QCOMPARE(failuresOnTwoThreads(100, formsGive(5)), 0);
        QCOMPARE(TMXStringExtensions::wordsOfString(text), (QStringList{"mouse", "MOUSE"}));
        Settings::shared().setValue(kMinimumKey, -1); // no minimum
        QCOMPARE(failuresOnTwoThreads(100, formsGive(0)), 0);
        Settings::shared().setValue(kMinimumKey, 4);
        QCOMPARE(failuresOnTwoThreads(1, [&] {
                     return TMXStringExtensions::uniqueWordsOfString(text, TextCompare::CaseInsensitive)
                         == QStringList{"mouse"};
                 }), 0);
    }

    // Two threads split, count and clean texts at the same time, each with its own tokenizer,
    // while the character classes and language names are shared; both get what one thread gets.
    void twoThreadsAtOnce()
    {
        QList<Results> expected;
        for (qsizetype i = 0; i < kTexts.size(); ++i)
            expected.append(analyse(kTexts.at(i), kCodes.at(i)));

        QCOMPARE(failuresOnTwoThreads(200, [&] {
                     bool same = true;
                     for (qsizetype i = 0; i < kTexts.size(); ++i)
                         same = analyse(kTexts.at(i), kCodes.at(i)) == expected.at(i) && same;
                     return same;
                 }), 0);
    }
};

TARVEL_TEST_CLASS(tst_TextThreads)

#include "tst_TextThreads.moc"
