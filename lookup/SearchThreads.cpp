#include "SearchThreads.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {
std::atomic<int> threadCount{std::max(1, QThread::idealThreadCount())};

QThreadPool &pool()
{
    static QThreadPool *const threads = [] {
        auto *made = new QThreadPool; // never destroyed: its idle threads end with the process
        made->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        made->setExpiryTimeout(10000);
        return made;
    }();
    return *threads;
}

// What the caller and its helpers share. A helper the pool starts only after every piece is
// done finds none left and never touches the caller's work, which may be gone by then.
struct Shared
{
    const std::function<void(size_t)> *work = nullptr;
    size_t pieces = 0;
    std::atomic<size_t> next{0};
    size_t done = 0;
    std::mutex mutex;
    std::condition_variable allDone;

    void takePieces()
    {
        size_t finished = 0;
        for (size_t piece; (piece = next.fetch_add(1, std::memory_order_relaxed)) < pieces; ++finished)
            (*work)(piece);
        if (finished == 0)
            return;
        const std::lock_guard lock(mutex);
        done += finished;
        if (done == pieces)
            allDone.notify_all();
    }
};
} // namespace

int SearchThreads::count()
{
    return threadCount.load(std::memory_order_relaxed);
}

void SearchThreads::setCount(int threads)
{
    threadCount = std::max(1, threads);
    pool().setMaxThreadCount(std::max(1, threads - 1));
}

void SearchThreads::forEach(size_t pieces, const std::function<void(size_t)> &work)
{
    const size_t helpers = std::min(pieces, size_t(count())) - (pieces ? 1 : 0);
    if (helpers == 0) {
        for (size_t piece = 0; piece < pieces; ++piece)
            work(piece);
        return;
    }
    const auto shared = std::make_shared<Shared>();
    shared->work = &work;
    shared->pieces = pieces;
    for (size_t h = 0; h < helpers; ++h)
        pool().start([shared] { shared->takePieces(); });
    shared->takePieces();
    std::unique_lock lock(shared->mutex);
    shared->allDone.wait(lock, [&] { return shared->done == shared->pieces; });
}
