/*
 * Checks that value transformers can be registered, looked up and removed by name, how one- and
 * two-way transformers behave, and that lookups hold while another thread replaces the entry. The
 * registry is reached through static functions, so an entry stays registered after the test that
 * added it unless it is removed.
 */
#include <TestRunner.h>

#include <foundation/ValueTransformer.h>

#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

class tst_ValueTransformer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void registeredByNameBothWays()
    {
        const QString name = QStringLiteral("upperCaseTransformer");
        ValueTransformer::setValueTransformer(
            std::make_shared<FunctionValueTransformer>(
                [](const QVariant &v) { return QVariant(v.toString().toUpper()); },
                [](const QVariant &v) { return QVariant(v.toString().toLower()); }),
            name);
        const auto t = ValueTransformer::valueTransformerForName(name);
        QVERIFY(t);
        QVERIFY(t->allowsReverseTransformation());
        QCOMPARE(t->transformedValue(QStringLiteral("de-de")).toString(), QStringLiteral("DE-DE"));
        QCOMPARE(t->reverseTransformedValue(QStringLiteral("DE-DE")).toString(), QStringLiteral("de-de"));
        QVERIFY(ValueTransformer::valueTransformerNames().contains(name));

        // Registering null under a name removes the entry, and the lookup then gives a null
        // result.
        ValueTransformer::setValueTransformer(nullptr, name);
        QVERIFY(!ValueTransformer::valueTransformerForName(name));
    }

    void oneWayKeepsValueOnReverse()
    {
        const FunctionValueTransformer oneWay([](const QVariant &v) { return QVariant(v.toInt() * 2); });
        QVERIFY(!oneWay.allowsReverseTransformation());
        QCOMPARE(oneWay.transformedValue(21).toInt(), 42);
        // Without a reverse function the argument comes back as it was, 21 and not half of it.
        QCOMPARE(oneWay.reverseTransformedValue(21).toInt(), 21);
    }

    void lookupFromManyThreadsWhileReplacing()
    {
        const QString name = QStringLiteral("countingTransformer");
        // The transformer ignores its input and returns `k`, so a reader can tell which
        // registration it got hold of.
        const auto make = [](int k) {
            return std::make_shared<FunctionValueTransformer>([k](const QVariant &) { return QVariant(k); });
        };
        // Needed before the threads start: a lookup that came earlier would find nothing and count
        // as missing.
        ValueTransformer::setValueTransformer(make(0), name);
        std::atomic<int> missing{0};
        std::vector<std::thread> readers;
        for (int t = 0; t < 4; ++t) {
            readers.emplace_back([&] {
                for (int i = 0; i < 2000; ++i) {
                    const auto found = ValueTransformer::valueTransformerForName(name);
                    const int k = found ? found->transformedValue({}).toInt() : -1;
                    // Registered values run from 0 to 199; an empty lookup shows up as -1. Readers
                    // only count failures, and the main thread checks the total.
                    if (k < 0 || k >= 200) // always one of the registered ones, whole
                        ++missing;
                }
            });
        }
        for (int k = 1; k < 200; ++k)
            ValueTransformer::setValueTransformer(make(k), name);
        // Joining comes before the count is read and before `name` and `missing`, captured by
        // reference, go out of scope. Destroying a thread still joinable would end the program.
        for (auto &r : readers)
            r.join();
        QCOMPARE(missing.load(), 0);
    }
};

TARVEL_TEST_CLASS(tst_ValueTransformer)

#include "tst_ValueTransformer.moc"
