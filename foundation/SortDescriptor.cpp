#include "SortDescriptor.h"

#include "KeyValueAccess.h"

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

int SortDescriptor::compare(const void *a, const void *b, const KeyValueAccess &access) const
{
    int order = 0;
    if (m_comparator) {
        order = m_comparator->compare(a, b, access);
    } else {
        const QVariant va = access.valueForKeyPath(a, m_keyPath);
        const QVariant vb = access.valueForKeyPath(b, m_keyPath);
        if (!va.isValid() || !vb.isValid()) {
            order = int(va.isValid()) - int(vb.isValid());
        } else if (va.metaType() == QMetaType::fromType<QString>() || vb.metaType() == QMetaType::fromType<QString>()) {
            order = QString::compare(va.toString(), vb.toString(),
                                     m_caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        } else {
            const QPartialOrdering o = QVariant::compare(va, vb);
            order = o == QPartialOrdering::Less ? -1 : o == QPartialOrdering::Greater ? 1 : 0;
        }
    }
    return m_ascending ? order : -order;
}
