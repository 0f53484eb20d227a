#include "DeferredCalls.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <list>

namespace {
struct PendingCall
{
    DeferredKey key;
    std::function<void()> call;
};

// Waiting calls in the order they were (re)scheduled. Lists are short: a few reactions per turn.
class DeferredQueue final : public QObject
{
public:
    explicit DeferredQueue(QObject *parent)
        : QObject(parent)
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, &DeferredQueue::runWaiting);
    }

    static DeferredQueue &instance()
    {
        static QPointer<DeferredQueue> queue;
        if (!queue)
            queue = new DeferredQueue(QCoreApplication::instance());
        return *queue;
    }

    void schedule(const DeferredKey &key, std::function<void()> call)
    {
        cancel(key);
        m_waiting.push_back({key, std::move(call)});
        if (!m_timer.isActive())
            m_timer.start();
    }

    void cancel(const DeferredKey &key)
    {
        removeIf([&](const PendingCall &p) { return p.key == key; });
    }

    void cancelAll(const void *target)
    {
        removeIf([&](const PendingCall &p) { return p.key.target == target; });
    }

    bool isPending(const DeferredKey &key) const
    {
        const auto matches = [&](const PendingCall &p) { return p.key == key; };
        return std::any_of(m_waiting.begin(), m_waiting.end(), matches)
            || (m_running && std::any_of(m_running->begin(), m_running->end(), matches));
    }

private:
    // Cancelling also reaches the calls of the turn now running that have not run yet: an
    // object that goes away during the turn must not be called afterwards.
    template<typename Pred>
    void removeIf(Pred pred)
    {
        m_waiting.remove_if(pred);
        if (m_running)
            m_running->remove_if(pred);
    }

    void runWaiting()
    {
        // A call may cancel one that is still waiting in this turn, so take them one at a time.
        std::list<PendingCall> turn;
        turn.swap(m_waiting);
        m_running = &turn;
        while (!turn.empty()) {
            PendingCall next = std::move(turn.front());
            turn.pop_front();
            next.call();
        }
        m_running = nullptr;
    }

    std::list<PendingCall> m_waiting;
    std::list<PendingCall> *m_running = nullptr;
    QTimer m_timer;
};
} // namespace

void DeferredCalls::schedule(const DeferredKey &key, std::function<void()> call)
{
    DeferredQueue::instance().schedule(key, std::move(call));
}

void DeferredCalls::cancel(const DeferredKey &key)
{
    DeferredQueue::instance().cancel(key);
}

void DeferredCalls::cancelAll(const void *target)
{
    DeferredQueue::instance().cancelAll(target);
}

bool DeferredCalls::isPending(const DeferredKey &key)
{
    return DeferredQueue::instance().isPending(key);
}
