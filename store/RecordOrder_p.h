#pragma once

#include <store/TMXModelObject.h>

#include <QList>

#include <algorithm>
#include <utility>
#include <vector>

// Records in ascending index, those of one index in the order given (a stable sort). Sorted as
// (index, position) pairs side by side rather than through the records, which a million units
// need; records already in order cost one pass.
inline void sortRecordsByIndex(QList<TMXModelObject *> &records)
{
    // Records come from the store mostly in order already: finding that out needs no table.
    if (std::is_sorted(records.cbegin(), records.cend(),
                       [](const TMXModelObject *a, const TMXModelObject *b) { return a->index() < b->index(); }))
        return;
    std::vector<std::pair<qint64, qsizetype>> order;
    order.reserve(size_t(records.size()));
    for (qsizetype i = 0; i < records.size(); ++i)
        order.emplace_back(records.at(i)->index(), i);
    std::sort(order.begin(), order.end());
    QList<TMXModelObject *> sorted;
    sorted.reserve(records.size());
    for (const auto &[index, position] : order)
        sorted.append(records.at(position));
    records.swap(sorted);
}
