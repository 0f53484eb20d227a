#pragma once

#include <foundation/foundation_export.h>

#include <QByteArray>

#include <functional>

/*
 * "Do this on the next turn of the main loop, instead of any such call still waiting."
 *
 * A call is keyed by its target, an action name and an argument; scheduling a key that is
 * already waiting cancels the waiting call and queues the new one behind the others. Calls
 * scheduled while the waiting ones run wait for the following turn. Main thread only.
 */
struct TARVEL_FOUNDATION_EXPORT DeferredKey
{
    const void *target = nullptr;
    QByteArray action;
    const void *argument = nullptr;

    friend bool operator==(const DeferredKey &, const DeferredKey &) = default;
};

class TARVEL_FOUNDATION_EXPORT DeferredCalls final
{
public:
    DeferredCalls() = delete;

    static void schedule(const DeferredKey &key, std::function<void()> call);
    static void cancel(const DeferredKey &key);
    // Cancels every waiting call of a target, for an object that goes away.
    static void cancelAll(const void *target);
    static bool isPending(const DeferredKey &key);
};
