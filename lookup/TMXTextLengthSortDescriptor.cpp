#include "TMXTextLengthSortDescriptor.h"

#include <store/TMXModel.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

TMXTextLengthSortDescriptor::TMXTextLengthSortDescriptor(Side side)
    : m_side(side)
{
}

QStringView TMXTextLengthSortDescriptor::textOf(const TMXModelObject_TU &unit) const
{
    const TMXModelObject_TUV *tuv = m_side == Side::Source ? unit.sourceLanguageTuv() : unit.targetLanguageTuv();
    return tuv ? tuv->segView() : QStringView();
}

int TMXTextLengthSortDescriptor::compareTexts(QStringView a, QStringView b)
{
    if (a.isEmpty() != b.isEmpty())
        return a.isEmpty() ? 1 : -1;
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    if (const int folded = a.compare(b, Qt::CaseInsensitive); folded != 0)
        return folded;
    return a.compare(b, Qt::CaseSensitive);
}

// The result list holds units; anything else has no text and goes last.
QStringView TMXTextLengthSortDescriptor::textOfRecord(const void *object) const
{
    const auto *record = static_cast<const TMXModelObject *>(object);
    if (!record || &record->entity() != &TMXModel::shared().tu())
        return {};
    return textOf(*static_cast<const TMXModelObject_TU *>(record));
}

int TMXTextLengthSortDescriptor::compare(const void *a, const void *b, const KeyValueAccess &) const
{
    return compareTexts(textOfRecord(a), textOfRecord(b));
}

namespace {
// What a sort compares first: the length, then the first characters case-folded, packed so that
// most comparisons of texts of one length need not reach their texts in memory.
struct SortKey
{
    qsizetype length;
    quint64 foldedStart;
    QStringView text;
    qsizetype position;
};

quint64 foldedStartOf(QStringView text)
{
    quint64 packed = 0;
    for (qsizetype i = 0; i < 4; ++i)
        packed = (packed << 16) | (i < text.size() ? text[i].toCaseFolded().unicode() : 0);
    return packed;
}

bool goesBefore(const SortKey &a, const SortKey &b)
{
    if (a.length != b.length)
        return a.length < b.length;
    if (a.foldedStart != b.foldedStart)
        return a.foldedStart < b.foldedStart;
    if (const int order = TMXTextLengthSortDescriptor::compareTexts(a.text, b.text); order != 0)
        return order < 0;
    return a.position < b.position;
}
} // namespace

// The keys are sorted here, contiguous in memory, and each object's place among them is its rank:
// the list's own sort then compares two numbers.
CustomComparator::Ranking TMXTextLengthSortDescriptor::rankingOf(const QList<void *> &objects,
                                                                 const KeyValueAccess &) const
{
    std::vector<SortKey> keys;
    keys.reserve(size_t(objects.size()));
    for (qsizetype i = 0; i < objects.size(); ++i) {
        const QStringView text = textOfRecord(objects.at(i));
        // An empty text goes last, as in compareTexts.
        keys.push_back({text.isEmpty() ? std::numeric_limits<qsizetype>::max() : text.size(), foldedStartOf(text), text, i});
    }
    std::sort(keys.begin(), keys.end(), goesBefore);
    auto ranks = std::make_shared<std::vector<qsizetype>>(keys.size());
    for (size_t rank = 0; rank < keys.size(); ++rank)
        (*ranks)[size_t(keys[rank].position)] = qsizetype(rank);
    return [ranks](qsizetype a, qsizetype b) {
        const qsizetype ra = (*ranks)[size_t(a)];
        const qsizetype rb = (*ranks)[size_t(b)];
        return ra < rb ? -1 : ra > rb ? 1 : 0;
    };
}
