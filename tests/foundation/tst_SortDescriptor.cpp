/*
 * Checks that SortDescriptor::sort gives the same result as a plain pairwise sort built on
 * SortDescriptor::compare. Each data row picks how the key values are spread, which descriptors
 * apply and whether the input starts in order; the test then fills 400 maps with random values and
 * sorts the same pointers both ways. The lists hold addresses, not values, so two tied objects
 * that change places fail the comparison as well. The sort runs once on a list of untyped pointers
 * and once on a typed one, starting from the same order.
 */
#include <FakeObjects.h>
#include <TestRunner.h>

#include <foundation/SortDescriptor.h>

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <deque>
#include <limits>

namespace {
// What the key "n" of the objects holds.
enum class Numbers { Small, SomeUnset, IntAndLongLong, Extremes, OneDouble };

// An invalid QVariant means that the object gets no "n" at all. The index `i` matters only for
// OneDouble; the other kinds depend on the random generator alone.
QVariant number(Numbers kind, QRandomGenerator &random, int i)
{
    switch (kind) {
    case Numbers::Small:
        return random.bounded(12);
    case Numbers::SomeUnset:
        return random.bounded(4) == 0 ? QVariant() : QVariant(random.bounded(12));
    case Numbers::IntAndLongLong:
        return random.bounded(2) == 0 ? QVariant(random.bounded(12)) : QVariant(qlonglong(random.bounded(12)));
    case Numbers::Extremes: {
        // Subtracting or negating some of these overflows a qlonglong: the minimum has no positive
        // counterpart, and 2^62 minus -2^62 is already 2^63. An ordering built on differences or
        // on a flipped sign would misplace them.
        const qlonglong choices[] = {std::numeric_limits<qlonglong>::min(), std::numeric_limits<qlonglong>::max(),
                                     -1, 0, 1, qlonglong(1) << 62, -(qlonglong(1) << 62)};
        return choices[random.bounded(int(std::size(choices)))];
    }
    case Numbers::OneDouble:
        // Exactly one key, that of object 7, is fractional among integers from 0 to 11, so it has
        // to land between the threes and the fours.
        return i == 7 ? QVariant(3.5) : QVariant(random.bounded(12));
    }
    return {};
}

// The general ordering: each pair compared by the descriptors in turn, in a stable sort.
QList<void *> sortedPairwise(QList<void *> objects, const QList<SortDescriptor> &ordering, const KeyValueAccess &access)
{
    std::stable_sort(objects.begin(), objects.end(), [&](const void *a, const void *b) {
        for (const SortDescriptor &d : ordering) {
            // The first descriptor that tells the two objects apart decides; later ones are asked
            // only after a tie.
            if (const int c = d.compare(a, b, access); c != 0)
                return c < 0;
        }
        // A full tie must answer false in both directions, as a strict weak ordering requires; the
        // stable sort then keeps the input order.
        return false;
    });
    return objects;
}
} // namespace

Q_DECLARE_METATYPE(Numbers)

/*
 * Sorting a list reads each key once and takes integer keys as plain numbers: whatever path a
 * sort takes, it orders as the descriptors compare two objects, stable among ties.
 */
class tst_SortDescriptor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void ordersAsPairwiseComparison_data()
    {
        QTest::addColumn<Numbers>("numbers");
        QTest::addColumn<QStringList>("ordering"); // key paths, "-" before one for descending
        QTest::addColumn<bool>("presorted");
        const QStringList n{QStringLiteral("n")};
        const QStringList descending{QStringLiteral("-n")};
        QTest::newRow("integers with ties") << Numbers::Small << n << false;
        QTest::newRow("integers descending") << Numbers::Small << descending << false;
        QTest::newRow("integers in order already") << Numbers::Small << n << true;
        QTest::newRow("descending in order already") << Numbers::Small << descending << true;
        QTest::newRow("some not set") << Numbers::SomeUnset << n << false;
        QTest::newRow("some not set, descending") << Numbers::SomeUnset << descending << false;
        QTest::newRow("int and long long") << Numbers::IntAndLongLong << n << false;
        QTest::newRow("extremes") << Numbers::Extremes << descending << false;
        QTest::newRow("a double among them") << Numbers::OneDouble << n << false;
        QTest::newRow("integer, then name") << Numbers::Small << QStringList{QStringLiteral("n"), QStringLiteral("-name")} << false;
        QTest::newRow("name, then integer") << Numbers::SomeUnset << QStringList{QStringLiteral("name"), QStringLiteral("-n")} << false;
        QTest::newRow("two integers") << Numbers::Small << QStringList{QStringLiteral("-n"), QStringLiteral("m")} << false;
    }

    void ordersAsPairwiseComparison()
    {
        QFETCH(Numbers, numbers);
        QFETCH(QStringList, ordering);
        QFETCH(bool, presorted);
        QList<SortDescriptor> descriptors;
        // A leading "-" is stripped from the key path and turns the second argument to false: "-n"
        // becomes path "n" with false, "n" stays "n" with true.
        for (const QString &key : ordering)
            descriptors.append(SortDescriptor(key.startsWith(u'-') ? key.mid(1) : key, !key.startsWith(u'-')));
        // Seeding from the row's name keeps the rows from all drawing one and the same sequence.
        QRandomGenerator random(uint(qHash(QString::fromLatin1(QTest::currentDataTag()))));
        // The objects are addressed by pointer, and a deque's push_back leaves existing elements
        // where they are; a growing vector would move them and leave the pointers dangling.
        std::deque<QVariantMap> maps;
        QList<void *> objects;
        for (int i = 0; i < 400; ++i) {
            // With 30 names and 3 values of "m" for 400 objects, ties are certain, which is what
            // puts stability and the second descriptor to the test.
            QVariantMap map{{QStringLiteral("name"), QStringLiteral("o%1").arg(random.bounded(30))},
                            {QStringLiteral("m"), random.bounded(3)}};
            if (const QVariant n = number(numbers, random, i); n.isValid())
                map.insert(QStringLiteral("n"), n);
            maps.push_back(map);
            objects.append(&maps.back());
        }
        const MapAccess access;
        if (presorted)
            objects = sortedPairwise(objects, descriptors, access);
        // The reference starts from the same list, presorted or not, that the tested sort gets,
        // because the order among ties depends on the input.
        const QList<void *> expected = sortedPairwise(objects, descriptors, access);

        QList<void *> sorted = objects;
        SortDescriptor::sort(sorted, descriptors, access);
        QCOMPARE(sorted, expected);
        // Built from `objects`, which the first sort left alone since it worked on a copy.
        QList<QVariantMap *> typed;
        for (void *o : std::as_const(objects))
            typed.append(static_cast<QVariantMap *>(o));
        SortDescriptor::sort(typed, descriptors, access);
        QCOMPARE(QList<void *>(typed.begin(), typed.end()), expected);
    }
};

TARVEL_TEST_CLASS(tst_SortDescriptor)

#include "tst_SortDescriptor.moc"
