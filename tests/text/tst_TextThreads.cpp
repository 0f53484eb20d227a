#include <text/TMXLanguageCodeTransformer.h>
#include <text/TMXStringExtensions.h>
#include <text/TextMunger.h>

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
} // namespace

class tst_TextThreads : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Two threads split, count and clean texts at the same time, each with its own tokenizer,
    // while the character classes and language names are shared; both get what one thread gets.
    void twoThreadsAtOnce()
    {
        QList<Results> expected;
        for (qsizetype i = 0; i < kTexts.size(); ++i)
            expected.append(analyse(kTexts.at(i), kCodes.at(i)));

        std::atomic<int> mismatches{0};
        std::atomic<bool> go{false};
        const auto work = [&] {
            while (!go.load())
                std::this_thread::yield();
            for (int round = 0; round < 200; ++round) {
                for (qsizetype i = 0; i < kTexts.size(); ++i) {
                    if (!(analyse(kTexts.at(i), kCodes.at(i)) == expected.at(i)))
                        ++mismatches;
                }
            }
        };
        std::thread first(work);
        std::thread second(work);
        go = true;
        first.join();
        second.join();
        QCOMPARE(mismatches.load(), 0);
    }
};

std::unique_ptr<QObject> makeTextThreadsTest()
{
    return std::make_unique<tst_TextThreads>();
}

#include "tst_TextThreads.moc"
