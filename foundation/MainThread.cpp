#include "MainThread.h"

#include "FoundationLogging.h"

#include <QCoreApplication>
#include <QThread>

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
    if (isCurrent()) {
        work();
        return true;
    }
    return QMetaObject::invokeMethod(app, std::move(work), Qt::BlockingQueuedConnection);
}
