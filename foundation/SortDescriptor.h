#pragma once

#include <foundation/foundation_export.h>

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class KeyValueAccess;

// An ordering that code supplies as an object, such as the relevance ordering.
class TARVEL_FOUNDATION_EXPORT CustomComparator
{
public:
    virtual ~CustomComparator();
    // Negative when a goes before b, positive after, 0 when they tie.
    virtual int compare(const void *a, const void *b, const KeyValueAccess &access) const = 0;
    // A comparison that costs much may rank the objects of one sort once instead: the result
    // compares objects by their positions in `objects`, as `compare` would. Empty: compare.
    using Ranking = std::function<int(qsizetype a, qsizetype b)>;
    virtual Ranking rankingOf(const QList<void *> &objects, const KeyValueAccess &access) const;
    // Cheaper still where the ordering has them: a number per object of `objects` whose
    // ascending order is this comparison's, ties equal, so that a sort compares integers.
    // Empty: rank or compare.
    virtual std::vector<qint64> keysOf(const QList<void *> &objects, const KeyValueAccess &access) const;
};

/*
 * One key of an ordering: the values at a key path compared ascending or descending (strings
 * optionally ignoring case; values that are not set go first), or a custom comparison.
 */
class TARVEL_FOUNDATION_EXPORT SortDescriptor
{
public:
    SortDescriptor(QString keyPath, bool ascending = true, bool caseInsensitive = false);
    SortDescriptor(std::shared_ptr<const CustomComparator> comparator, bool ascending = true);

    const QString &keyPath() const { return m_keyPath; }
    bool ascending() const { return m_ascending; }
    // The custom comparison; null for a key-path ordering.
    const CustomComparator *comparator() const { return m_comparator.get(); }
    int compare(const void *a, const void *b, const KeyValueAccess &access) const;

    // A stable sort by the descriptors in order. Each object's key-path values are read once,
    // not once per comparison: ordering a million records must not read ten million values.
    // Objects already in order are left as they are (the list is not detached).
    static void sort(QList<void *> &objects, const QList<SortDescriptor> &descriptors, const KeyValueAccess &access)
    {
        sortObjects(objects, descriptors, access);
    }
    template<typename T>
    static void sort(QList<T *> &objects, const QList<SortDescriptor> &descriptors, const KeyValueAccess &access)
    {
        QList<void *> erased(objects.begin(), objects.end());
        if (!sortObjects(erased, descriptors, access))
            return;
        for (qsizetype i = 0; i < objects.size(); ++i)
            objects[i] = static_cast<T *>(erased[i]);
    }

private:
    // False when the objects were in order already.
    static bool sortObjects(QList<void *> &objects, const QList<SortDescriptor> &descriptors, const KeyValueAccess &access);
    int compareValues(const QVariant &a, const QVariant &b) const;

    QString m_keyPath;
    std::shared_ptr<const CustomComparator> m_comparator;
    bool m_ascending;
    bool m_caseInsensitive = false;
};
