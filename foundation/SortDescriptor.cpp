#include "SortDescriptor.h"

#include "KeyValueAccess.h"

#include <algorithm>
#include <numeric>
#include <vector>

CustomComparator::~CustomComparator() = default;

SortDescriptor::SortDescriptor(QString keyPath, bool ascending, bool caseInsensitive)
    : m_keyPath(std::move(keyPath))
    , m_ascending(ascending)
    , m_caseInsensitive(caseInsensitive)
{
}

SortDescriptor::SortDescriptor(std::shared_ptr<const CustomComparator> comparator, bool ascending)
    : m_comparator(std::move(comparator))
    , m_ascending(ascending)
{
}

int SortDescriptor::compareValues(const QVariant &va, const QVariant &vb) const
{
    int order = 0;
    if (!va.isValid() || !vb.isValid()) {
        order = int(va.isValid()) - int(vb.isValid());
    } else if (va.metaType() == QMetaType::fromType<QString>() || vb.metaType() == QMetaType::fromType<QString>()) {
        order = QString::compare(va.toString(), vb.toString(), m_caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    } else {
        const QPartialOrdering o = QVariant::compare(va, vb);
        order = o == QPartialOrdering::Less ? -1 : o == QPartialOrdering::Greater ? 1 : 0;
    }
    return m_ascending ? order : -order;
}

CustomComparator::Ranking CustomComparator::rankingOf(const QList<void *> &, const KeyValueAccess &) const
{
    return {};
}

int SortDescriptor::compare(const void *a, const void *b, const KeyValueAccess &access) const
{
    if (m_comparator) {
        const int order = m_comparator->compare(a, b, access);
        return m_ascending ? order : -order;
    }
    return compareValues(access.valueForKeyPath(a, m_keyPath), access.valueForKeyPath(b, m_keyPath));
}

void SortDescriptor::sortObjects(QList<void *> &objects, const QList<SortDescriptor> &descriptors,
                                 const KeyValueAccess &access)
{
    if (descriptors.isEmpty() || objects.size() < 2)
        return;
    // Positions are sorted; the key-path values are read once, into one table.
    const qsizetype n = objects.size();
    const qsizetype width = descriptors.size();
    std::vector<CustomComparator::Ranking> rankings;
    QList<QVariant> keys;
    for (const SortDescriptor &d : descriptors)
        rankings.push_back(d.m_comparator ? d.m_comparator->rankingOf(objects, access) : CustomComparator::Ranking());
    if (std::any_of(descriptors.begin(), descriptors.end(), [](const SortDescriptor &d) { return !d.m_comparator; })) {
        keys.reserve(n * width);
        for (void *object : std::as_const(objects)) {
            for (const SortDescriptor &d : descriptors)
                keys.append(d.m_comparator ? QVariant() : access.valueForKeyPath(object, d.m_keyPath));
        }
    }
    const auto compareAt = [&](qsizetype i, qsizetype a, qsizetype b) {
        const SortDescriptor &d = descriptors.at(i);
        if (!d.m_comparator)
            return d.compareValues(keys.at(a * width + i), keys.at(b * width + i));
        if (const CustomComparator::Ranking &ranking = rankings[size_t(i)])
            return d.m_ascending ? ranking(a, b) : -ranking(a, b);
        return d.compare(objects.at(a), objects.at(b), access);
    };
    const auto before = [&](qsizetype a, qsizetype b) {
        for (qsizetype i = 0; i < width; ++i) {
            if (const int c = compareAt(i, a, b); c != 0)
                return c < 0;
        }
        return false;
    };
    std::vector<qsizetype> entries(static_cast<size_t>(n));
    std::iota(entries.begin(), entries.end(), qsizetype(0));
    if (std::is_sorted(entries.begin(), entries.end(), before))
        return; // the usual case of a list kept in its order: one pass instead of a sort
    std::stable_sort(entries.begin(), entries.end(), before);
    const QList<void *> unsorted = objects;
    for (size_t i = 0; i < entries.size(); ++i)
        objects[qsizetype(i)] = unsorted.at(entries[i]);
}
