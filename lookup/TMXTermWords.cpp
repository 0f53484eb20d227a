/*
 * Builds one searcher per term word, in word order, so match pairs them by index.
 */
#include "TMXTermWords.h"

TMXTermWords::TMXTermWords(const QStringList &words, TextCompare::Options options)
    : m_words(words)
    , m_options(options)
{
    m_searchers.reserve(size_t(words.size()));
    for (const QString &word : words)
        m_searchers.emplace_back(word, options);
}
