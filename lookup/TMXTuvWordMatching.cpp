/*
 * Counts equal pairs between a term's words and a variant's words or a plain list. Each counting
 * method prepares a TMXTermWords for that one call, reads the minimum word length and returns the
 * pairs that match finds. The methods differ only in which words they compare against.
 */
#include "TMXTuvWordMatching.h"

#include "TMXTermWords.h"

#include <foundation/Settings.h>
#include <store/TMXModelObject_TUV.h>
#include <text/TextSettings.h>

#include <algorithm>

QSet<QString> TMXTuvWordMatching::uniqueWordsForOptions(const TMXModelObject_TUV &tuv,
                                                         TextCompare::Options compareOptions)
{
    // The choice matters for counts: if a variant holds "Haus" and "haus", a case-insensitive
    // "haus" makes two pairs against words() but one against a case-unique set.
    return (compareOptions & TextCompare::CaseInsensitive) ? tuv.uniqueWords() : tuv.words();
}

qint64 TMXTuvWordMatching::numberOfUniqueWordsMatching(const TMXModelObject_TUV &tuv, const QStringList &words,
                                                       TextCompare::Options compareOptions)
{
    return TMXTermWords(words, compareOptions)
        .match(uniqueWordsForOptions(tuv, compareOptions), minimumRelevanceWordSize())
        .pairs;
}

qint64 TMXTuvWordMatching::numberOfWordsMatching(const TMXModelObject_TUV &tuv, const QStringList &words,
                                                 TextCompare::Options compareOptions)
{
    return TMXTermWords(words, compareOptions).match(tuv.words(), minimumRelevanceWordSize()).pairs;
}

qint64 TMXTuvWordMatching::numberOfWordsMatching(const QStringList &words, const QStringList &list2,
                                                 TextCompare::Options compareOptions)
{
    return TMXTermWords(words, compareOptions).match(list2, minimumRelevanceWordSize()).pairs;
}

qsizetype TMXTuvWordMatching::minimumRelevanceWordSize()
{
    // Clamped while still 64 bits wide: a stored -3 gives 0.
    return qsizetype(std::max<qint64>(0, Settings::shared().integerValue(TextSettings::kMinimumRelevanceWordSize)));
}
