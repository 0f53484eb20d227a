/*
 * Accepts a translation unit when its source variant holds words of a search term: at least one,
 * or as many as the term has unique words if all are asked for. The constructor prepares the
 * term's words once, and each evaluation matches them against the variant's words.
 */
#include "TMXWordScorePredicate.h"

#include "TMXTuvWordMatching.h"

#include <store/TMXModel.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>
#include <text/TMXStringExtensions.h>

#include <algorithm>

TMXWordScorePredicate::TMXWordScorePredicate(const QString &searchTerm, TextCompare::Options compareOptions,
                                             bool matchAllWords)
    : m_searchTerm(searchTerm)
    , m_words(TMXStringExtensions::wordsOfString(searchTerm))
    , m_uniqueWords(TMXStringExtensions::uniqueWordsOfString(searchTerm, compareOptions), compareOptions)
{
    if (matchAllWords)
        m_minimumWordCountToMatch = m_uniqueWords.words().size();
}

Predicate TMXWordScorePredicate::predicate(const QString &searchTerm, TextCompare::Options compareOptions,
                                           bool matchAllWords)
{
    return Predicate::custom(std::make_shared<TMXWordScorePredicate>(searchTerm, compareOptions, matchAllWords));
}

bool TMXWordScorePredicate::evaluateWithObject(const TMXModelObject_TU &unit) const
{
    const TMXModelObject_TUV *tuv = unit.sourceLanguageTuv();
    if (!tuv)
        return false;
    const TextCompare::Options options = stringCompareOptions();
    // For the term words "schon" and "haus" and a segment with "schon" and "schön", options that
    // ignore diacritics give 2 pairs but 1 matched term word, so a required count of 2 is not met.
    // Without a required count, one pair is enough.
    const TMXTermWords::Match match = m_uniqueWords.match(TMXTuvWordMatching::uniqueWordsForOptions(*tuv, options),
                                                          TMXTuvWordMatching::minimumRelevanceWordSize());
    // Required words are counted once each: a word the segment holds in two spellings
    // («schon», «schön» under 129) must not stand in for a missing one.
    return match.pairs >= 1 && match.termWordsMatched >= m_minimumWordCountToMatch.value_or(0);
}

bool TMXWordScorePredicate::evaluate(const void *object, const KeyValueAccess &) const
{
    const auto *record = static_cast<const TMXModelObject *>(object);
    // Null and records of other entities are rejected before the downcast, which would be invalid
    // for them.
    if (!record || &record->entity() != &TMXModel::shared().tu())
        return false;
    return evaluateWithObject(*static_cast<const TMXModelObject_TU *>(record));
}

std::shared_ptr<TMXWordScorePredicate> TMXWordScorePredicate::copy() const
{
    // The copy splits the term again and derives its own count; only whether a minimum exists is
    // passed on.
    return std::make_shared<TMXWordScorePredicate>(m_searchTerm, stringCompareOptions(),
                                                   m_minimumWordCountToMatch.has_value());
}
