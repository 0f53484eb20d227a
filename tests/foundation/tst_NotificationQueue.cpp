/*
 * Pins down how notifications reach observers: post() calls the matching ones before it returns,
 * while enqueue() holds notifications back until the event loop is idle and merges duplicates
 * according to a coalescing mode. The tests register lambdas that record into local variables,
 * then compare at once after post() or let the event loop run after enqueue(). Removing an
 * observer or a waiting notification from inside a callback is covered too.
 */
#include <TestRunner.h>

#include <foundation/NotificationQueue.h>

#include <QTest>

namespace {
int kUnitA = 1; // two senders with their own addresses
int kUnitB = 2;

// A null or unknown sender leaves the bare name, so a wrong sender shows up as a plain difference
// between strings.
QString nameAndSender(const Notification &n)
{
    return n.name + (n.object == &kUnitA ? QStringLiteral("@A") : n.object == &kUnitB ? QStringLiteral("@B") : QString());
}
} // namespace

class tst_NotificationQueue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void coalescing_data()
    {
        QTest::addColumn<int>("coalescing");
        QTest::addColumn<QStringList>("delivered");
        // Posted in this order: changed@A, changed@A, changed@B, other@A.
        QTest::newRow("none") << int(NotificationQueue::Coalescing::None)
                              << QStringList{"changed@A", "changed@A", "changed@B", "other@A"};
        // The earliest of a group survives with its own sender: changed@B merges into the waiting
        // changed@A, though the senders differ.
        QTest::newRow("on name") << int(NotificationQueue::Coalescing::OnName)
                                 << QStringList{"changed@A", "other@A"};
        QTest::newRow("on name and sender") << int(NotificationQueue::Coalescing::OnNameAndSender)
                                            << QStringList{"changed@A", "changed@B", "other@A"};
    }

    void coalescing()
    {
        QFETCH(int, coalescing);
        QFETCH(QStringList, delivered);
        NotificationQueue queue;
        QStringList seen;
        // Without a name or a sender to filter on, this observer hears all four notifications that
        // survive merging in the "none" row.
        queue.addObserver({}, nullptr, this, [&](const Notification &n) { seen << nameAndSender(n); });
        const auto mode = NotificationQueue::Coalescing(coalescing);
        queue.enqueue({QStringLiteral("changed"), &kUnitA, {}}, mode);
        queue.enqueue({QStringLiteral("changed"), &kUnitA, {}}, mode);
        queue.enqueue({QStringLiteral("changed"), &kUnitB, {}}, mode);
        queue.enqueue({QStringLiteral("other"), &kUnitA, {}}, mode);
        QVERIFY(seen.isEmpty()); // nothing before the loop is idle
        QTRY_COMPARE(seen, delivered);
        QCOMPARE(queue.pendingCount(), 0);
    }

    void observersChooseNameAndSender()
    {
        NotificationQueue queue;
        QStringList byName, bySender;
        queue.addObserver(QStringLiteral("changed"), nullptr, this, [&](const Notification &n) { byName << nameAndSender(n); });
        // The sender narrows it further: of the three posts below, changed@A fails on the sender
        // and other@B on the name, which leaves changed@B.
        queue.addObserver(QStringLiteral("changed"), &kUnitB, this, [&](const Notification &n) { bySender << nameAndSender(n); });
        queue.post({QStringLiteral("changed"), &kUnitA, {}});
        queue.post({QStringLiteral("changed"), &kUnitB, {{QStringLiteral("key"), 1}}});
        queue.post({QStringLiteral("other"), &kUnitB, {}});
        QCOMPARE(byName, (QStringList{"changed@A", "changed@B"}));
        QCOMPARE(bySender, QStringList{"changed@B"});
    }

    void observersGoAwayWithTheirContext()
    {
        NotificationQueue queue;
        int calls = 0;
        auto context = std::make_unique<QObject>();
        queue.addObserver(QStringLiteral("n"), nullptr, context.get(), [&](const Notification &) { ++calls; });
        queue.post({QStringLiteral("n"), nullptr, {}});
        // Destroying the context is enough to unsubscribe: the second post finds no observer, so
        // calls stays at 1.
        context.reset();
        queue.post({QStringLiteral("n"), nullptr, {}});
        QCOMPARE(calls, 1);
    }

    void removalDuringDeliveryIsSafe()
    {
        NotificationQueue queue;
        int second = 0;
        NotificationQueue::ObserverId secondId = 0;
        // secondId is captured by reference because the second observer, and so its id, exists
        // only after this one. The expected 0 relies on observers being called in the order they
        // were added, with a removal honoured in the middle of a round.
        queue.addObserver(QStringLiteral("n"), nullptr, this, [&](const Notification &) { queue.removeObserver(secondId); });
        secondId = queue.addObserver(QStringLiteral("n"), nullptr, this, [&](const Notification &) { ++second; });
        queue.post({QStringLiteral("n"), nullptr, {}});
        QCOMPARE(second, 0);
    }

    void enqueuedWhileDeliveringWaitsForNextIdle()
    {
        NotificationQueue queue;
        QStringList seen;
        queue.addObserver(QStringLiteral("first"), nullptr, this, [&](const Notification &) {
            seen << QStringLiteral("first");
            queue.enqueue({QStringLiteral("second"), nullptr, {}});
            // A count of 1 shows that "first" no longer counts as pending during its own delivery.
            // A failing QCOMPARE here returns from the lambda only, not from the test function.
            QCOMPARE(queue.pendingCount(), 1);
        });
        queue.addObserver(QStringLiteral("second"), nullptr, this, [&](const Notification &) { seen << QStringLiteral("second"); });
        queue.enqueue({QStringLiteral("first"), nullptr, {}});
        QTRY_COMPARE(seen, (QStringList{"first", "second"}));
    }

    void dequeueReachesTheBatchBeingPosted()
    {
        NotificationQueue queue;
        QStringList seen;
        queue.addObserver({}, nullptr, this, [&](const Notification &n) {
            seen << n.name;
            if (n.name == u"first")
                queue.dequeue(QStringLiteral("second"));
        });
        queue.enqueue({QStringLiteral("first"), nullptr, {}});
        queue.enqueue({QStringLiteral("second"), nullptr, {}});
        QTRY_COMPARE(seen, QStringList{"first"});
        // The comparison above succeeds as soon as "first" is seen, so the loop runs a little
        // longer to catch a "second" that arrives late.
        QTest::qWait(10);
        QCOMPARE(seen, QStringList{"first"});
    }

    void coalescingStaysCheapForBursts()
    {
        NotificationQueue queue;
        int calls = 0;
        queue.addObserver({}, nullptr, this, [&](const Notification &) { ++calls; });
        // Only the addresses matter, as 50000 distinct senders. If each enqueue searched the
        // waiting entries one by one, the first pass alone would take about 1.25 billion
        // comparisons.
        std::vector<int> senders(50000);
        for (const int &s : senders) // one each, then all again
            queue.enqueue({QStringLiteral("tuTextChanged"), &s, {}});
        for (const int &s : senders)
            queue.enqueue({QStringLiteral("tuTextChanged"), &s, {}});
        // 100000 calls leave 50000 entries: with no mode given, the second pass merges into the
        // first by name and sender.
        QCOMPARE(queue.pendingCount(), 50000);
        QTRY_COMPARE(calls, 50000);
    }

    void dequeueDropsWaiting()
    {
        NotificationQueue queue;
        int calls = 0;
        queue.addObserver({}, nullptr, this, [&](const Notification &) { ++calls; });
        queue.enqueue({QStringLiteral("n"), &kUnitA, {}});
        queue.enqueue({QStringLiteral("n"), &kUnitB, {}});
        queue.dequeue(QStringLiteral("n"), &kUnitA);
        QCOMPARE(queue.pendingCount(), 1);
        // Leaving out the sender drops the name for whatever sender remains, here kUnitB.
        queue.dequeue(QStringLiteral("n"));
        QCoreApplication::processEvents();
        QCOMPARE(calls, 0);
    }
};

TARVEL_TEST_CLASS(tst_NotificationQueue)

#include "tst_NotificationQueue.moc"
