#pragma once

#include "WordCountTable_p.h"

#include <QList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

/*
 * The thread that counts: it keeps the table of unit counts and takes jobs in the order they
 * were given. Each job belongs to a run; starting a run drops the jobs of the runs before and
 * stops the one being done, so nothing of an old run reaches the new one's totals.
 *
 * The totals go out through `deliver`, called on the counting thread, by time: at most once per
 * `ReportInterval` while there is something new, and once after the last job. Texts waiting to
 * be counted are bounded: when `hasRoom` said no, `roomAgain` is called (on the counting thread)
 * once half of them are counted. Neither callback is called once the destructor has begun.
 */
class WordCountWorker final
{
public:
    struct Report
    {
        int run = 0;
        quint64 jobsDone = 0; // the number of the last job done
        WordCounts file;
        WordCounts displayed;
        qint64 unitsCounted = 0; // since the worker was made
    };
    using Deliver = std::function<void(const Report &)>;

    static constexpr std::chrono::milliseconds ReportInterval{50};
    static constexpr qsizetype MaxQueuedUnits = 16384;

    WordCountWorker(Deliver deliver, std::function<void()> roomAgain);
    ~WordCountWorker();
    WordCountWorker(const WordCountWorker &) = delete;
    WordCountWorker &operator=(const WordCountWorker &) = delete;

    // Each gives the number of its job. A new run begins with empty counts.
    quint64 start(int run);
    quint64 count(int run, TextBatch batch);
    // Displayed are the listed units, or all; a later request replaces one not yet done.
    quint64 show(int run, const QList<void *> &units);
    quint64 showAll(int run);
    bool hasRoom();

private:
    using Clock = std::chrono::steady_clock;
    struct Job
    {
        enum class Kind { Start, Count, Show, ShowAll } kind = Kind::Count;
        int run = 0;
        quint64 number = 0;
        TextBatch batch;
        QList<void *> shown;
    };

    quint64 enqueue(Job job);
    void loop();
    void perform(const Job &job);
    void countBatch(const Job &job);
    bool isStale(const Job &job) const;
    void reportIfDue();
    void report(); // with the lock held

    Deliver m_deliver;
    std::function<void()> m_roomAgain;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    quint64 m_lastNumber = 0;
    quint64 m_done = 0;
    qsizetype m_queuedUnits = 0;
    bool m_waitingForRoom = false;
    bool m_unreported = false;
    Clock::time_point m_lastReport;
    std::atomic<int> m_run{0};            // the run asked for last
    std::atomic<quint64> m_latestShow{0}; // the number of the last display request
    std::atomic<bool> m_stopping{false};

    // The counting thread's own.
    WordCountTable m_table;
    int m_tableRun = 0;
    qint64 m_unitsCounted = 0;

    std::thread m_thread; // last: it starts once the rest is made
};
