/*
 * Checks that work handed to the main thread from a worker runs there, in the sender's order, and
 * that the waiting call returns only after its function has run.
 */
#include <TestRunner.h>

#include <foundation/MainThread.h>

#include <QTest>
#include <QThread>

class tst_MainThread : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keepsOrderOfOneSenderAndWaits()
    {
        QList<int> received;
        QList<bool> onMain;
        bool waitedForRun = true;
        std::unique_ptr<QThread> worker(QThread::create([&] {
            for (int i = 0; i < 50; ++i) {
                if (i % 10 == 9) {
                    MainThread::invokeAndWait([&, i] { received << i; onMain << MainThread::isCurrent(); });
                    waitedForRun = waitedForRun && received.size() == i + 1; // ran before the call returned
                } else {
                    MainThread::post([&, i] { received << i; onMain << MainThread::isCurrent(); });
                }
            }
        }));
        worker->start();
        // Has to spin the event loop: the worker blocks in invokeAndWait until the main thread
        // runs its function, so a plain wait() here would leave both threads waiting at i = 9.
        QTRY_VERIFY(worker->isFinished());
        QTRY_COMPARE(received.size(), 50);
        for (int i = 0; i < 50; ++i)
            QCOMPARE(received.at(i), i);
        QVERIFY(!onMain.contains(false));
        QVERIFY(waitedForRun);
        worker->wait();
    }

    void invokeAndWaitOnMainThreadRunsAtOnce()
    {
        bool ran = false;
        QVERIFY(MainThread::isCurrent());
        // On the main thread itself the function must run directly, as a queued one would wait for
        // the very thread that is blocked.
        QVERIFY(MainThread::invokeAndWait([&] { ran = true; }));
        QVERIFY(ran);
    }
};

TARVEL_TEST_CLASS(tst_MainThread)

#include "tst_MainThread.moc"
