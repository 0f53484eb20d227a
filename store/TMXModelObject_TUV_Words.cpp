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
} // namespace

UnitTracking *TMXModelObject_TUV::tracking() const
{
    RecordStore *s = isFault() ? nullptr : store();
    return s ? &s->tracking() : nullptr;
}

QSet<QString> TMXModelObject_TUV::words() const
{
    UnitTracking *t = tracking();
    UnitTracking::WordCache *cache = t ? &t->wordCache(this) : nullptr;
    if (!cache)
        return distinctWords(segView());
    if (!cache->words)
        cache->words = distinctWords(segView());
    return *cache->words;
}

QSet<QString> TMXModelObject_TUV::uniqueWords() const
{
    UnitTracking *t = tracking();
    UnitTracking::WordCache *cache = t ? &t->wordCache(this) : nullptr;
    if (!cache)
        return TextMunger::uniqueWordsInArray(words(), TextCompare::CaseInsensitive);
    if (!cache->uniqueWords)
        cache->uniqueWords = TextMunger::uniqueWordsInArray(words(), TextCompare::CaseInsensitive);
    return *cache->uniqueWords;
}

qint64 TMXModelObject_TUV::wordCount() const
{
    UnitTracking *t = tracking();
    UnitTracking::WordCache *cache = t ? &t->wordCache(this) : nullptr;
    if (!cache)
        return words().size();
    if (!cache->wordCount)
        cache->wordCount = words().size();
    return *cache->wordCount;
}

void TMXModelObject_TUV::dropWordCaches()
{
    if (UnitTracking *t = tracking())
        t->dropWordCache(this);
}
