#pragma once

#include <lookup/lookup_export.h>

#include <foundation/TextCompare.h>
#include <text/TextMunger.h>

#include <QStringList>

#include <vector>

/*
 * A search term's words prepared for matching many variants under one set of compare options:
 * each word is folded once, so matching a segment's words only compares, without building
 * strings. Words shorter than the minimum length of a match take no part, on either side.
 */
class TARVEL_LOOKUP_EXPORT TMXTermWords
{
public:
    struct Match
    {
        qint64 pairs = 0;            // equal (term word, variant word) pairs
        qint64 termWordsMatched = 0; // term words equal to at least one variant word
    };

    TMXTermWords() = default;
    TMXTermWords(const QStringList &words, TextCompare::Options options);

    const QStringList &words() const { return m_words; }
    TextCompare::Options options() const { return m_options; }

    // Any iterable of strings (a list or a set of words).
    template<typename Words>
    Match match(const Words &variantWords, qsizetype minimumLength) const
    {
        Match m;
        for (qsizetype i = 0; i < m_words.size(); ++i) {
            if (!TextMunger::meetsMinimumWordLength(m_words.at(i), minimumLength))
                continue;
            const TextCompare::Searcher &searcher = m_searchers[size_t(i)];
            qint64 pairs = 0;
            for (const QString &word : variantWords) {
                if (TextMunger::meetsMinimumWordLength(word, minimumLength) && searcher.equals(word))
                    ++pairs;
            }
            m.pairs += pairs;
            m.termWordsMatched += pairs > 0;
        }
        return m;
    }

private:
    QStringList m_words;
    std::vector<TextCompare::Searcher> m_searchers; // one per word
    TextCompare::Options m_options = TextCompare::Exact;
};
