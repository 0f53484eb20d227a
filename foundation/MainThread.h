#pragma once

#include <foundation/foundation_export.h>

#include <functional>

/*
 * Hands work to the main thread from any thread. What one thread sends runs in the order
 * sent, whether it waits or not. From the main thread itself, `invokeAndWait` runs at once.
 */
class TARVEL_FOUNDATION_EXPORT MainThread final
{
public:
    MainThread() = delete;

    static bool isCurrent();
    // Queues `work` on the main thread and returns at once.
    static void post(std::function<void()> work);
    // Runs `work` on the main thread and returns when it has run. False when there is no
    // application object, or its event loop has ended, to run it (it did not run).
    static bool invokeAndWait(std::function<void()> work);
};
