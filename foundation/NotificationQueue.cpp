#include "NotificationQueue.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <map>
#include <vector>

namespace {
struct Observer
{
    QString name;
    const void *sender;
    QPointer<QObject> context;
    bool hasContext;
    NotificationQueue::Handler handler;

    bool wants(const Notification &n) const
    {
        return (name.isEmpty() || name == n.name) && (!sender || sender == n.object)
            && (!hasContext || context);
    }
};
} // namespace

struct NotificationQueue::Private
{
    std::map<ObserverId, Observer> observers; // ordered by registration
    ObserverId nextId = 1;
    std::vector<Notification> pending;
    QTimer idleTimer;
};

NotificationQueue::NotificationQueue(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    // A zero-interval timer fires once the events now queued have been processed: "when idle".
    d->idleTimer.setSingleShot(true);
    d->idleTimer.setInterval(0);
    connect(&d->idleTimer, &QTimer::timeout, this, &NotificationQueue::postPending);
}

NotificationQueue::~NotificationQueue() = default;

NotificationQueue &NotificationQueue::defaultQueue()
{
    // Owned by the application object, so observers and timers go away before it does.
    static QPointer<NotificationQueue> queue;
    if (!queue)
        queue = new NotificationQueue(QCoreApplication::instance());
    return *queue;
}

NotificationQueue::ObserverId NotificationQueue::addObserver(const QString &name, const void *sender,
                                                             QObject *context, Handler handler)
{
    const ObserverId id = d->nextId++;
    d->observers.emplace(id, Observer{name, sender, context, context != nullptr, std::move(handler)});
    if (context)
        connect(context, &QObject::destroyed, this, [this, id] { removeObserver(id); });
    return id;
}

void NotificationQueue::removeObserver(ObserverId id)
{
    d->observers.erase(id);
}

void NotificationQueue::removeObservers(QObject *context)
{
    std::erase_if(d->observers, [context](const auto &entry) {
        return entry.second.hasContext && entry.second.context == context;
    });
}

void NotificationQueue::post(const Notification &notification)
{
    // Observers may add or remove observers while being told; only those still present are called.
    std::vector<ObserverId> ids;
    for (const auto &[id, observer] : d->observers) {
        if (observer.wants(notification))
            ids.push_back(id);
    }
    for (ObserverId id : ids) {
        auto it = d->observers.find(id);
        if (it != d->observers.end() && it->second.wants(notification)) {
            const Handler handler = it->second.handler; // the handler may remove its observer
            handler(notification);
        }
    }
}

void NotificationQueue::enqueue(const Notification &notification, Coalescing coalescing)
{
    const bool coalesced = std::any_of(d->pending.begin(), d->pending.end(), [&](const Notification &waiting) {
        switch (coalescing) {
        case Coalescing::None:
            return false;
        case Coalescing::OnName:
            return waiting.name == notification.name;
        case Coalescing::OnNameAndSender:
            return waiting.name == notification.name && waiting.object == notification.object;
        }
        return false;
    });
    if (coalesced)
        return;
    d->pending.push_back(notification);
    if (!d->idleTimer.isActive())
        d->idleTimer.start();
}

void NotificationQueue::dequeue(const QString &name, const void *sender)
{
    std::erase_if(d->pending, [&](const Notification &n) {
        return n.name == name && (!sender || n.object == sender);
    });
}

int NotificationQueue::pendingCount() const
{
    return int(d->pending.size());
}

void NotificationQueue::postPending()
{
    // What observers enqueue while being told waits for the next idle moment.
    std::vector<Notification> batch;
    batch.swap(d->pending);
    for (const Notification &n : batch)
        post(n);
}
