/*
 * Tells observers of notifications, at once through post or, through enqueue, when a zero timer
 * fires. Waiting notifications sit in a list with two tables of counts beside it, and the list and
 * the counts have to change together. When the timer fires, the whole list becomes a batch that is
 * posted one by one, while dequeue can still reach into it. Handlers may call back into the queue
 * during delivery.
 */
#include "NotificationQueue.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <QHash>

#include <algorithm>
#include <list>
#include <map>
#include <vector>

namespace {
struct Observer
{
    QString name;
    const void *sender;
    QPointer<QObject> context;
    // Tells an observer without a context from one whose context has been destroyed, since the
    // QPointer is null in both cases.
    bool hasContext;
    NotificationQueue::Handler handler;
    QMetaObject::Connection contextGone;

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
    std::list<Notification> pending;
    std::list<Notification> *delivering = nullptr; // the batch being posted now
    // What is waiting, for coalescing without a scan: a burst may queue thousands.
    QHash<QString, int> pendingNames;
    QHash<std::pair<QString, const void *>, int> pendingNamesAndSenders;
    QTimer idleTimer;

    void count(const Notification &n, int delta)
    {
        // A missing key starts at 0, and a count back at 0 is taken out, because enqueue asks with
        // contains. Two waiting notifications of one name from different senders count 2 by name
        // and 1 by each pair.
        if ((pendingNames[n.name] += delta) == 0)
            pendingNames.remove(n.name);
        const auto key = std::pair(n.name, n.object);
        if ((pendingNamesAndSenders[key] += delta) == 0)
            pendingNamesAndSenders.remove(key);
    }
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
    // The pointer clears itself when the application object deletes the queue, so a later
    // application object gets a new one.
    if (!queue)
        queue = new NotificationQueue(QCoreApplication::instance());
    return *queue;
}

NotificationQueue::ObserverId NotificationQueue::addObserver(const QString &name, const void *sender,
                                                             QObject *context, Handler handler)
{
    const ObserverId id = d->nextId++;
    Observer &observer = d->observers.emplace(id, Observer{name, sender, context, context != nullptr, std::move(handler), {}})
                             .first->second;
    if (context)
        observer.contextGone = connect(context, &QObject::destroyed, this, [this, id] { removeObserver(id); });
    return id;
}

void NotificationQueue::removeObserver(ObserverId id)
{
    const auto it = d->observers.find(id);
    if (it == d->observers.end())
        return;
    // Without this, a long-lived context would keep a connection for each observer removed.
    disconnect(it->second.contextGone);
    d->observers.erase(it);
}

void NotificationQueue::removeObservers(QObject *context)
{
    // Collected first, as removeObserver erases from the map being walked.
    std::vector<ObserverId> ids;
    for (const auto &[id, observer] : d->observers) {
        if (observer.hasContext && observer.context == context)
            ids.push_back(id);
    }
    for (ObserverId id : ids)
        removeObserver(id);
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
    // The one already waiting stays, with its userInfo, and the new one is dropped. With a name
    // waiting from one sender, the same name from another is dropped under OnName but queued under
    // OnNameAndSender.
    if ((coalescing == Coalescing::OnName && d->pendingNames.contains(notification.name))
        || (coalescing == Coalescing::OnNameAndSender
            && d->pendingNamesAndSenders.contains(std::pair(notification.name, notification.object))))
        return;
    d->pending.push_back(notification);
    d->count(notification, 1);
    if (!d->idleTimer.isActive())
        d->idleTimer.start();
}

void NotificationQueue::dequeue(const QString &name, const void *sender)
{
    // Unlike in addObserver, an empty name is no wildcard here.
    const auto matches = [&](const Notification &n) { return n.name == name && (!sender || n.object == sender); };
    for (auto *list : {&d->pending, d->delivering}) {
        if (!list)
            continue;
        for (auto it = list->begin(); it != list->end();) {
            if (!matches(*it)) {
                ++it;
                continue;
            }
            // The batch left the counts when postPending cleared them; taking off 1 again would
            // leave -1, which contains would take for a waiting notification.
            if (list == &d->pending)
                d->count(*it, -1);
            it = list->erase(it);
        }
    }
}

int NotificationQueue::pendingCount() const
{
    return int(d->pending.size());
}

void NotificationQueue::postPending()
{
    // What observers enqueue while being told waits for the next idle moment; what they
    // dequeue is not told any more.
    std::list<Notification> batch;
    batch.swap(d->pending);
    // Cleared before the first post, so that a handler can enqueue the same name again without it
    // being coalesced with the batch.
    d->pendingNames.clear();
    d->pendingNamesAndSenders.clear();
    d->delivering = &batch;
    while (!batch.empty()) {
        // Taken out of the batch before posting, so a dequeue from a handler cannot destroy the
        // notification being told.
        const Notification n = std::move(batch.front());
        batch.pop_front();
        post(n);
    }
    d->delivering = nullptr;
}
