#pragma once

#include <lookup/lookup_export.h>

#include <foundation/TextCompare.h>

#include <QSet>
#include <QStringList>

class TMXModelObject_TUV;

/*
 * How many of a search term's words a variant holds. Two words match when they are equal as
 * whole strings under the compare options; every equal pair counts, so a term word equal to two
 * spellings of the variant adds 2. Words shorter than "minimumRelevanceWordSize" take no part on
 * either side; the setting is read at each call (main thread, like the settings).
 */
class TARVEL_LOOKUP_EXPORT TMXTuvWordMatching final
{
public:
    TMXTuvWordMatching() = delete;

    // The variant's word set made unique under the options' case rule: one spelling per word
    // regardless of case when the options ignore case, else its distinct words. Counting
    // case-sensitively against the case-folded set would depend on which spelling it kept.
    static QSet<QString> uniqueWordsForOptions(const TMXModelObject_TUV &tuv, TextCompare::Options compareOptions);

    // Against `uniqueWordsForOptions`.
    static qint64 numberOfUniqueWordsMatching(const TMXModelObject_TUV &tuv, const QStringList &words,
                                              TextCompare::Options compareOptions);
    // Against the variant's distinct words.
    static qint64 numberOfWordsMatching(const TMXModelObject_TUV &tuv, const QStringList &words,
                                        TextCompare::Options compareOptions);
    static qint64 numberOfWordsMatching(const QStringList &words, const QStringList &list2,
                                        TextCompare::Options compareOptions);

    // The setting now; a negative value means no minimum.
    static qsizetype minimumRelevanceWordSize();
};
