/*
 * Runs functions in the thread of the application object through Qt's event queue, and keeps a
 * quit flag that makes blocking calls return false once aboutToQuit has been seen.
 */
#include "MainThread.h"

#include "FoundationLogging.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <mutex>

namespace {
// Once the event loop has ended nothing runs queued work any more: waiting for it would hang.
std::atomic<bool> s_quitting{false};

void watchForQuit(QCoreApplication *app)
{
    static std::once_flag once;
    std::call_once(once, [app] {
        // Connected directly, so that the flag is set while the signal is emitted; a queued slot
        // would need the very loop that is ending.
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { s_quitting = true; }, Qt::DirectConnection);
    });
}
} // namespace

bool MainThread::isCurrent()
{
    const auto *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void MainThread::post(std::function<void()> work)
{
    auto *app = QCoreApplication::instance();
    if (!app) {
        qCWarning(lcFoundation) << "no application object; work for the main thread is dropped";
        return;
    }
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

bool MainThread::invokeAndWait(std::function<void()> work)
{
    auto *app = QCoreApplication::instance();
    if (!app) {
        qCWarning(lcFoundation) << "no application object; work for the main thread is dropped";
        return false;
    }
    // A blocking queued call to one's own thread would deadlock, so the work is called directly
    // here.
    if (isCurrent()) {
        work();
        return true;
    }
    watchForQuit(app);
    if (s_quitting)
        return false;
    return QMetaObject::invokeMethod(app, std::move(work), Qt::BlockingQueuedConnection);
}
