#include "SortDescriptor.h"

#include "KeyValueAccess.h"

#include <algorithm>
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
    struct Entry
    {
        void *object;
        QList<QVariant> keys; // one per key-path descriptor
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(objects.size()));
    for (void *object : objects) {
        Entry e{object, {}};
        for (const SortDescriptor &d : descriptors)
            e.keys.append(d.m_comparator ? QVariant() : access.valueForKeyPath(object, d.m_keyPath));
        entries.push_back(std::move(e));
    }
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
        for (qsizetype i = 0; i < descriptors.size(); ++i) {
            const SortDescriptor &d = descriptors.at(i);
            const int c = d.m_comparator ? d.compare(a.object, b.object, access) : d.compareValues(a.keys.at(i), b.keys.at(i));
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    for (size_t i = 0; i < entries.size(); ++i)
        objects[qsizetype(i)] = entries[i].object;
}
