/*
 * Scores translation units against a search term and offers the resulting order in three forms: a
 * pairwise comparison, a ranking over list positions and a list of integer keys. The setters go
 * through updateTerm, which keeps the searcher and both word lists in step with the term and
 * options that scoreOf uses. Sorts of whole lists get their scores from scoresOf, which takes them
 * from a prepared search when it has them and computes them otherwise. compareScores and keyOf
 * express the same order, so a change to one needs the matching change in the other.
 */
#include "TMXWordScoreSortDescriptor.h"

#include "TMXPreparedSearch.h"
#include "TMXTuvWordMatching.h"

#include <store/TMXModel.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>
#include <text/TMXStringExtensions.h>

#include <algorithm>

TMXWordScoreSortDescriptor::TMXWordScoreSortDescriptor(const QString &searchTerm,
                                                       TextCompare::Options compareOptions, QObject *parent)
    : QObject(parent)
    , m_searchTerm(searchTerm)
    , m_options(compareOptions)
    , m_searcher(searchTerm, compareOptions)
    , m_words(TMXStringExtensions::wordsOfString(searchTerm))
    , m_uniqueWords(TMXStringExtensions::uniqueWordsOfString(searchTerm, compareOptions), compareOptions)
{
}

void TMXWordScoreSortDescriptor::setSearchTerm(const QString &searchTerm)
{
    // The words are recomputed even for the same term: the minimum word size may have changed.
    const bool changed = searchTerm != m_searchTerm;
    m_searchTerm = searchTerm;
    updateTerm();
    if (changed)
        Q_EMIT searchTermChanged();
}

void TMXWordScoreSortDescriptor::setStringCompareOptions(TextCompare::Options options)
{
    const bool changed = options != m_options;
    m_options = options;
    updateTerm();
    if (changed)
        Q_EMIT stringCompareOptionsChanged();
}

void TMXWordScoreSortDescriptor::updateTerm()
{
    // The searcher and both word lists derive from m_searchTerm and m_options, so the setters
    // store those two before calling here.
    m_searcher = TextCompare::Searcher(m_searchTerm, m_options);
    QStringList words = TMXStringExtensions::wordsOfString(m_searchTerm);
    TMXTermWords uniqueWords(TMXStringExtensions::uniqueWordsOfString(m_searchTerm, m_options), m_options);
    // The differences are taken before the moves, and both members are replaced before either
    // signal, so a slot on wordsChanged already reads the new unique words.
    const bool wordsDiffer = words != m_words;
    const bool uniqueWordsDiffer = uniqueWords.words() != m_uniqueWords.words();
    m_words = std::move(words);
    m_uniqueWords = std::move(uniqueWords);
    if (wordsDiffer)
        Q_EMIT wordsChanged();
    if (uniqueWordsDiffer)
        Q_EMIT uniqueWordsChanged();
}

TMXWordScoreSortDescriptor::Score TMXWordScoreSortDescriptor::scoreOf(const TMXModelObject_TU &unit) const
{
    return scoreOf(unit, TMXTuvWordMatching::minimumRelevanceWordSize());
}

TMXWordScoreSortDescriptor::Score TMXWordScoreSortDescriptor::scoreOf(const TMXModelObject_TU &unit,
                                                                      qsizetype minimumWordLength) const
{
    Score score;
    const TMXModelObject_TUV *tuv = unit.sourceLanguageTuv();
    if (!tuv)
        return score;
    QString scratch;
    score.occurrence = m_searcher.find(tuv->segViewWithoutMarkup(scratch)); // where it stands as shown
    // Shared words are counted only when the whole term is missing: compareScores ignores the
    // count of a found occurrence, so matching would be wasted work.
    if (!score.occurrence.isFound())
        score.count = m_uniqueWords.match(TMXTuvWordMatching::uniqueWordsForOptions(*tuv, m_options), minimumWordLength)
                          .pairs;
    return score;
}

// An occurrence of length 6 at place 20 goes before one of length 5 at place 0, as the place
// decides only between equal lengths.
int TMXWordScoreSortDescriptor::compareScores(const Score &a, const Score &b)
{
    const bool foundA = a.occurrence.isFound();
    const bool foundB = b.occurrence.isFound();
    if (foundA && foundB) {
        if (a.occurrence.length != b.occurrence.length)
            return a.occurrence.length > b.occurrence.length ? -1 : 1;
        if (a.occurrence.location != b.occurrence.location)
            return a.occurrence.location < b.occurrence.location ? -1 : 1;
        return 0;
    }
    if (foundA != foundB)
        return foundA ? -1 : 1;
    if (a.count != b.count)
        return a.count > b.count ? -1 : 1;
    return 0;
}

int TMXWordScoreSortDescriptor::compareObject(const TMXModelObject_TU &a, const TMXModelObject_TU &toObject) const
{
    // Read once for the pair, so that both units are counted with the same minimum word size.
    const qsizetype minimum = TMXTuvWordMatching::minimumRelevanceWordSize();
    return compareScores(scoreOf(a, minimum), scoreOf(toObject, minimum));
}

void TMXWordScoreSortDescriptor::setPreparedSearch(TMXPreparedSearch *prepared)
{
    // The guarded pointer turns null when the prepared search is destroyed; scoresOf then computes
    // the scores itself.
    m_prepared = prepared;
}

// Found occurrences first (below 2^62), longer before shorter, then earlier before later; then
// the others, more shared words first.
qint64 TMXWordScoreSortDescriptor::keyOf(const Score &score)
{
    // Each part has its own bits: 30 for the length above 32 for the place, or 61 for the count
    // below marker bit 62. Subtracting from the limit makes the larger value the smaller key:
    // length 5 at place 3 gives (2^30 - 6) * 2^32 + 3, and a count of 2 gives 2^62 + 2^61 - 3.
    // Values beyond a limit are clamped and tie there.
    constexpr qint64 lengths = (qint64(1) << 30) - 1;
    constexpr qint64 places = (qint64(1) << 32) - 1;
    constexpr qint64 counts = (qint64(1) << 61) - 1;
    if (score.occurrence.isFound())
        return (lengths - std::clamp<qint64>(score.occurrence.length, 0, lengths)) << 32
               | std::clamp<qint64>(score.occurrence.location, 0, places);
    return (qint64(1) << 62) | (counts - std::clamp<qint64>(score.count, 0, counts));
}

std::shared_ptr<const std::vector<TMXWordScoreSortDescriptor::Score>> TMXWordScoreSortDescriptor::scoresOf(
    const QList<void *> &objects) const
{
    // Prepared scores still belong to the prepared search, hence the deleter that does nothing.
    // The returned pointer does not keep them alive, so they must last as long as a ranking made
    // from them.
    if (const std::vector<Score> *prepared = m_prepared ? m_prepared->scoresOf(objects, m_searchTerm, m_options) : nullptr)
        return std::shared_ptr<const std::vector<Score>>(prepared, [](const std::vector<Score> *) {});
    auto computed = std::make_shared<std::vector<Score>>();
    computed->reserve(size_t(objects.size()));
    const qsizetype minimum = TMXTuvWordMatching::minimumRelevanceWordSize();
    for (const void *object : objects)
        computed->push_back(scoreOfRecord(object, minimum));
    return computed;
}

CustomComparator::Ranking TMXWordScoreSortDescriptor::rankingOf(const QList<void *> &objects,
                                                                const KeyValueAccess &) const
{
    // The ranking shares ownership of computed scores, so they outlive this call. Its arguments
    // are positions in objects, not record pointers.
    std::shared_ptr<const std::vector<Score>> scores = scoresOf(objects);
    return [scores](qsizetype a, qsizetype b) { return compareScores((*scores)[size_t(a)], (*scores)[size_t(b)]); };
}

std::vector<qint64> TMXWordScoreSortDescriptor::keysOf(const QList<void *> &objects, const KeyValueAccess &) const
{
    const std::shared_ptr<const std::vector<Score>> scores = scoresOf(objects);
    std::vector<qint64> keys;
    keys.reserve(scores->size());
    for (const Score &score : *scores)
        keys.push_back(keyOf(score));
    return keys;
}

// A record that is not a unit scores like a unit without a source variant.
TMXWordScoreSortDescriptor::Score TMXWordScoreSortDescriptor::scoreOfRecord(const void *object, qsizetype minimum) const
{
    // The pointer must be null or have been made from a TMXModelObject pointer; the entity,
    // compared by address, decides whether the cast down to a unit is valid.
    const auto *record = static_cast<const TMXModelObject *>(object);
    return record && &record->entity() == &TMXModel::shared().tu()
               ? scoreOf(*static_cast<const TMXModelObject_TU *>(record), minimum)
               : Score();
}

int TMXWordScoreSortDescriptor::compare(const void *a, const void *b, const KeyValueAccess &) const
{
    const qsizetype minimum = TMXTuvWordMatching::minimumRelevanceWordSize();
    return compareScores(scoreOfRecord(a, minimum), scoreOfRecord(b, minimum));
}
