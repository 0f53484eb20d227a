#include "SortDescriptor.h"

#include "KeyValueAccess.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <optional>
#include <utility>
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

std::vector<qint64> CustomComparator::keysOf(const QList<void *> &, const KeyValueAccess &) const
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

namespace {
// An integer value at a key path, or none set (which goes first, as in compareValues).
struct IntegerKey
{
    bool set;
    qint64 value;
};

int compareIntegers(IntegerKey a, IntegerKey b)
{
    if (a.set != b.set)
        return int(a.set) - int(b.set);
    return a.value < b.value ? -1 : a.value > b.value ? 1 : 0;
}

// The integer of a value that compareValues orders as a plain number (QVariant compares int
// and qlonglong as qlonglong), read in place rather than converted.
std::optional<qint64> integerOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<qlonglong>())
        return value.value<qlonglong>();
    if (value.metaType() == QMetaType::fromType<int>())
        return value.value<int>();
    return std::nullopt;
}

// The values of one key path over the objects of a sort, read once: as plain integers when
// every one is an integer or not set (a list of records in index order), generic otherwise.
struct KeyColumn
{
    std::vector<IntegerKey> integers;
    QList<QVariant> values;
    bool isInteger = false;
};

KeyColumn readColumn(const QList<void *> &objects, QStringView keyPath, const KeyValueAccess &access)
{
    KeyColumn column;
    column.isInteger = true;
    column.integers.reserve(size_t(objects.size()));
    for (const void *object : objects) {
        const QVariant value = access.valueForKeyPath(object, keyPath);
        const std::optional<qint64> integer = integerOf(value);
        if (!integer && value.isValid()) {
            column.isInteger = false;
            break;
        }
        column.integers.push_back({integer.has_value(), integer.value_or(0)});
    }
    if (column.isInteger)
        return column;
    std::vector<IntegerKey>().swap(column.integers);
    column.values.reserve(objects.size());
    for (const void *object : objects)
        column.values.append(access.valueForKeyPath(object, keyPath));
    return column;
}

// One integer key: (key, position) entries side by side, which a million objects need instead
// of two table look-ups per comparison. The position breaks ties, so the sort is stable.
bool sortByIntegers(QList<void *> &objects, const std::vector<IntegerKey> &keys, bool ascending)
{
    const auto keyBefore = [ascending](IntegerKey a, IntegerKey b) {
        const int c = compareIntegers(a, b);
        return ascending ? c < 0 : c > 0;
    };
    if (std::is_sorted(keys.begin(), keys.end(), keyBefore))
        return false; // ties in their order are sorted, as the sort is stable
    struct Entry
    {
        IntegerKey key;
        qsizetype position;
    };
    std::vector<Entry> entries;
    entries.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        entries.push_back({keys[i], qsizetype(i)});
    const auto before = [&keyBefore](const Entry &a, const Entry &b) {
        if (keyBefore(a.key, b.key))
            return true;
        return !keyBefore(b.key, a.key) && a.position < b.position;
    };
    std::sort(entries.begin(), entries.end(), before);
    const QList<void *> unsorted = objects;
    for (size_t i = 0; i < entries.size(); ++i)
        objects[qsizetype(i)] = unsorted.at(entries[i].position);
    return true;
}

// Keys that are plain numbers, all set: sorted by radix, least significant 16 bits first, each
// pass stable so that ties keep their order. Digits on which every key agrees are skipped, which
// leaves one or two passes for the keys of most orderings.
bool sortByKeys(QList<void *> &objects, const std::vector<qint64> &keys, bool ascending)
{
    constexpr uint64_t signBit = uint64_t(1) << 63;
    std::vector<uint64_t> order(keys.size()); // unsigned, in the order wanted
    for (size_t i = 0; i < keys.size(); ++i)
        order[i] = ascending ? uint64_t(keys[i]) ^ signBit : ~(uint64_t(keys[i]) ^ signBit);
    if (std::is_sorted(order.begin(), order.end()))
        return false;
    uint64_t differing = 0;
    for (const uint64_t key : order)
        differing |= key ^ order.front();
    std::vector<uint32_t> positions(keys.size());
    std::iota(positions.begin(), positions.end(), uint32_t(0));
    std::vector<uint64_t> nextKeys(keys.size());
    std::vector<uint32_t> nextPositions(keys.size());
    std::vector<uint32_t> starts(size_t(1) << 16);
    for (int shift = 0; shift < 64; shift += 16) {
        if (!(differing >> shift & 0xFFFF))
            continue;
        std::fill(starts.begin(), starts.end(), 0);
        for (const uint64_t key : order)
            ++starts[key >> shift & 0xFFFF];
        uint32_t sum = 0;
        for (uint32_t &start : starts)
            sum += std::exchange(start, sum);
        for (size_t i = 0; i < order.size(); ++i) {
            const uint32_t to = starts[order[i] >> shift & 0xFFFF]++;
            nextKeys[to] = order[i];
            nextPositions[to] = positions[i];
        }
        order.swap(nextKeys);
        positions.swap(nextPositions);
    }
    const QList<void *> unsorted = objects;
    for (size_t i = 0; i < positions.size(); ++i)
        objects[qsizetype(i)] = unsorted.at(positions[i]);
    return true;
}
} // namespace

bool SortDescriptor::sortObjects(QList<void *> &objects, const QList<SortDescriptor> &descriptors,
                                 const KeyValueAccess &access)
{
    if (descriptors.isEmpty() || objects.size() < 2)
        return false;
    // Positions are sorted; the key-path values are read once, a column per descriptor.
    const qsizetype n = objects.size();
    const qsizetype width = descriptors.size();
    if (const CustomComparator *only = width == 1 ? descriptors.first().m_comparator.get() : nullptr) {
        if (const std::vector<qint64> keys = only->keysOf(objects, access); keys.size() == size_t(n))
            return sortByKeys(objects, keys, descriptors.first().m_ascending);
    }
    std::vector<CustomComparator::Ranking> rankings;
    std::vector<KeyColumn> columns(static_cast<size_t>(width));
    for (qsizetype i = 0; i < width; ++i) {
        const SortDescriptor &d = descriptors.at(i);
        rankings.push_back(d.m_comparator ? d.m_comparator->rankingOf(objects, access) : CustomComparator::Ranking());
        if (!d.m_comparator)
            columns[size_t(i)] = readColumn(objects, d.m_keyPath, access);
    }
    if (width == 1 && columns.front().isInteger)
        return sortByIntegers(objects, columns.front().integers, descriptors.first().m_ascending);
    const auto compareAt = [&](qsizetype i, qsizetype a, qsizetype b) {
        const SortDescriptor &d = descriptors.at(i);
        if (!d.m_comparator) {
            const KeyColumn &column = columns[size_t(i)];
            if (!column.isInteger)
                return d.compareValues(column.values.at(a), column.values.at(b));
            const int order = compareIntegers(column.integers[size_t(a)], column.integers[size_t(b)]);
            return d.m_ascending ? order : -order;
        }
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
        return false; // the usual case of a list kept in its order: one pass instead of a sort
    std::stable_sort(entries.begin(), entries.end(), before);
    const QList<void *> unsorted = objects;
    for (size_t i = 0; i < entries.size(); ++i)
        objects[qsizetype(i)] = unsorted.at(entries[i]);
    return true;
}
