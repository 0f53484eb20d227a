/*
 * Finds the distinct words of a variant's text without its markup, and counts them. The compute
 * methods work them out afresh, while words, uniqueWords and wordCount fill a cache entry of the
 * store on first use and answer from it afterwards. Both later values build on words(), so one
 * split of the text serves them. The entry must be dropped when the text changes.
 */
#include "TMXModelObject_TUV.h"

#include "RecordStore.h"
#include "UnitTracking_p.h"

#include <text/TextMunger.h>

namespace {
QSet<QString> distinctWords(QStringView text)
{
    const QStringList words = TextMunger::words(text);
    return QSet<QString>(words.begin(), words.end());
}

QSet<QString> oneSpellingEach(const QSet<QString> &words)
{
    // "Cat" and "cat" count as two distinct words but leave one spelling here.
    return TextMunger::uniqueWordsInArray(words, TextCompare::CaseInsensitive);
}
} // namespace

// The caches live in a table of the store that every read may insert into, so only the main
// thread uses them; these read nothing but the text.
QSet<QString> TMXModelObject_TUV::computeWords() const
{
    // Must outlive the view passed on, which may point into it.
    QString scratch;
    return distinctWords(segViewWithoutMarkup(scratch));
}

QSet<QString> TMXModelObject_TUV::computeUniqueWords() const
{
    return oneSpellingEach(computeWords());
}

qint64 TMXModelObject_TUV::computeWordCount() const
{
    return computeWords().size();
}

UnitTracking::State *TMXModelObject_TUV::tracking() const
{
    // A fault or a variant without a store has no cache, so the readers below compute instead.
    RecordStore *s = isFault() ? nullptr : store();
    return s ? &s->tracking() : nullptr;
}

QSet<QString> TMXModelObject_TUV::words() const
{
    UnitTracking::State *t = tracking();
    UnitTracking::State::WordCache *cache = t ? &t->wordCache(this) : nullptr;
    if (!cache)
        return computeWords();
    if (!cache->words)
        cache->words = computeWords();
    return *cache->words;
}

QSet<QString> TMXModelObject_TUV::uniqueWords() const
{
    UnitTracking::State *t = tracking();
    UnitTracking::State::WordCache *cache = t ? &t->wordCache(this) : nullptr;
    if (!cache)
        return oneSpellingEach(words());
    // Tests whether a value is held, not its size, so an empty result is cached too.
    if (!cache->uniqueWords)
        cache->uniqueWords = oneSpellingEach(words());
    return *cache->uniqueWords;
}

qint64 TMXModelObject_TUV::wordCount() const
{
    UnitTracking::State *t = tracking();
    UnitTracking::State::WordCache *cache = t ? &t->wordCache(this) : nullptr;
    if (!cache)
        return words().size();
    if (!cache->wordCount)
        cache->wordCount = words().size();
    return *cache->wordCount;
}

void TMXModelObject_TUV::dropWordCaches()
{
    if (UnitTracking::State *t = tracking())
        t->dropWordCache(this);
}
