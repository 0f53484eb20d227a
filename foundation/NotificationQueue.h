#pragma once

#include <foundation/foundation_export.h>

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

struct TARVEL_FOUNDATION_EXPORT Notification
{
    QString name;
    const void *object = nullptr; // the sender; records are not QObjects, so any address
    QVariantMap userInfo;
};

/*
 * Named notifications with observers, and a queue that posts them when the main loop is idle.
 *
 * An observer registers for a name and, optionally, one sender; a null sender hears every
 * sender. `enqueue` delivers later, after the events now waiting have been handled; with
 * coalescing, a notification that matches one still waiting is dropped, so a burst of changes
 * reaches observers once. Observers registered with a context object go away with it.
 */
class TARVEL_FOUNDATION_EXPORT NotificationQueue final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotificationQueue)
public:
    enum class Coalescing {
        None,          // every notification is delivered
        OnName,        // one waiting notification per name
        OnNameAndSender // one waiting notification per name and sender
    };
    using ObserverId = quint64;
    using Handler = std::function<void(const Notification &)>;

    explicit NotificationQueue(QObject *parent = nullptr);
    ~NotificationQueue() override;

    // The queue of the main thread, owned by the application object. Main thread only.
    static NotificationQueue &defaultQueue();

    ObserverId addObserver(const QString &name, const void *sender, QObject *context, Handler handler);
    void removeObserver(ObserverId id);
    void removeObservers(QObject *context);

    void post(const Notification &notification);
    void enqueue(const Notification &notification, Coalescing coalescing = Coalescing::OnNameAndSender);
    // Drops waiting notifications of that name (and sender, unless null).
    void dequeue(const QString &name, const void *sender = nullptr);
    int pendingCount() const;

private:
    void postPending();

    struct Private;
    std::unique_ptr<Private> d;
};
