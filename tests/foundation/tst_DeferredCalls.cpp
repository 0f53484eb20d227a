/*
 * Checks how calls put off to a later turn of the event loop are merged, cancelled and ordered. A
 * call's key is an object's address, a name and an argument; each test writes the calls that ran
 * into a log and waits until it holds the expected ones.
 */
#include <TestRunner.h>

#include <foundation/DeferredCalls.h>

#include <QTest>

class tst_DeferredCalls : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sameKeyRunsOnceWithLatestCallBehindOthers()
    {
        QStringList log;
        // Only the addresses matter here; the values are never read.
        const int a = 0, b = 0;
        DeferredCalls::schedule({&a, "changed", nullptr}, [&] { log << QStringLiteral("a1"); });
        DeferredCalls::schedule({&b, "changed", nullptr}, [&] { log << QStringLiteral("b"); });
        // Replaces "a1" and also moves behind "b": the log begins with "b", not with an "a" entry.
        DeferredCalls::schedule({&a, "changed", nullptr}, [&] { log << QStringLiteral("a2"); });
        // The argument is part of the key, so this call neither replaces "a2" nor is replaced by
        // it.
        DeferredCalls::schedule({&a, "changed", &b}, [&] { log << QStringLiteral("a-with-argument"); });
        // Scheduling itself runs nothing.
        QVERIFY(log.isEmpty());
        QVERIFY(DeferredCalls::isPending({&a, "changed", nullptr}));
        QTRY_COMPARE(log, (QStringList{"b", "a2", "a-with-argument"}));
        QVERIFY(!DeferredCalls::isPending({&a, "changed", nullptr}));
    }

    void cancelAndCancelAll()
    {
        QStringList log;
        const int a = 0, b = 0;
        DeferredCalls::schedule({&a, "one", nullptr}, [&] { log << QStringLiteral("a-one"); });
        DeferredCalls::schedule({&a, "two", nullptr}, [&] { log << QStringLiteral("a-two"); });
        DeferredCalls::schedule({&b, "one", nullptr}, [&] { log << QStringLiteral("b-one"); });
        DeferredCalls::cancel({&b, "one", nullptr});
        // Drops both calls of a, whatever their names; cancelling does not stop later scheduling,
        // as "b-two" shows.
        DeferredCalls::cancelAll(&a);
        DeferredCalls::schedule({&b, "two", nullptr}, [&] { log << QStringLiteral("b-two"); });
        QTRY_COMPARE(log, QStringList{"b-two"});
    }

    void callsScheduledWhileRunningWaitForNextTurn()
    {
        QStringList log;
        const int a = 0;
        DeferredCalls::schedule({&a, "outer", nullptr}, [&] {
            log << QStringLiteral("outer");
            DeferredCalls::schedule({&a, "inner", nullptr}, [&] { log << QStringLiteral("inner"); });
            // Posted events are handled when this turn is over, before the next turn's calls.
            QMetaObject::invokeMethod(this, [&] { log << QStringLiteral("posted"); }, Qt::QueuedConnection);
        });
        DeferredCalls::schedule({&a, "sameTurn", nullptr}, [&] { log << QStringLiteral("sameTurn"); });
        // "outer" and "sameTurn" share a turn. "inner", scheduled during it, has to wait for the
        // next one, so the posted event gets in before it.
        QTRY_COMPARE(log, (QStringList{"outer", "sameTurn", "posted", "inner"}));
    }

    void cancellingReachesCallsOfTheRunningTurn()
    {
        QStringList log;
        const int a = 0, goner = 0;
        DeferredCalls::schedule({&a, "first", nullptr}, [&] {
            log << QStringLiteral("first");
            // "second" is already due in this same turn, and must still be dropped.
            DeferredCalls::cancelAll(&goner); // the object went away meanwhile
        });
        DeferredCalls::schedule({&goner, "second", nullptr}, [&] { log << QStringLiteral("second"); });
        QTRY_COMPARE(log, QStringList{"first"});
        // The comparison above succeeds as soon as "first" is logged; the extra wait gives a
        // wrongly kept "second" time to show.
        QTest::qWait(20);
        QCOMPARE(log, QStringList{"first"});
    }
};

TARVEL_TEST_CLASS(tst_DeferredCalls)

#include "tst_DeferredCalls.moc"
