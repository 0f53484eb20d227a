#include "TMXTextLengthSortDescriptor.h"

#include <store/TMXModel.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>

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

CustomComparator::Ranking TMXTextLengthSortDescriptor::rankingOf(const QList<void *> &objects,
                                                                 const KeyValueAccess &) const
{
    auto texts = std::make_shared<std::vector<QStringView>>();
    texts->reserve(size_t(objects.size()));
    for (const void *object : objects)
        texts->push_back(textOfRecord(object));
    return [texts](qsizetype a, qsizetype b) { return compareTexts((*texts)[size_t(a)], (*texts)[size_t(b)]); };
}
