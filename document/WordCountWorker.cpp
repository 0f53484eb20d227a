/*
 * Runs the thread that counts words: callers queue jobs, and the loop performs them one by one
 * without the lock, then reports the totals at intervals. The mutex guards the queue and its size,
 * while the atomic run, display number and stop flag let a job under way notice without locking
 * that it is out of date. The table belongs to the counting thread alone.
 */
#include "WordCountWorker_p.h"

namespace {
// Between two looks at the clock or at a newer run.
constexpr qsizetype UnitsBetweenChecks = 32;
} // namespace

WordCountWorker::WordCountWorker(Deliver deliver, std::function<void()> roomAgain)
    : m_deliver(std::move(deliver))
    , m_roomAgain(std::move(roomAgain))
    , m_thread([this] { loop(); })
{
}

WordCountWorker::~WordCountWorker()
{
    {
        // The flag is set under the lock so that the loop cannot miss it between testing it and
        // going to sleep. Queued jobs are dropped, and a batch under way ends at its next check.
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_jobs.clear();
    }
    m_wake.notify_one();
    m_thread.join();
}

quint64 WordCountWorker::start(int run)
{
    Job job;
    job.kind = Job::Kind::Start;
    job.run = run;
    {
        const std::lock_guard lock(m_mutex);
        // Makes the batch under way stale, so it stops at its next check instead of being counted
        // to the end.
        m_run = run;
        m_jobs.clear();
        m_queuedUnits = 0;
    }
    return enqueue(std::move(job));
}

quint64 WordCountWorker::count(int run, TextBatch batch)
{
    Job job;
    job.run = run;
    job.batch = std::move(batch);
    return enqueue(std::move(job));
}

quint64 WordCountWorker::show(int run, const QList<void *> &units)
{
    Job job;
    job.kind = Job::Kind::Show;
    job.run = run;
    job.shown = units;
    return enqueue(std::move(job));
}

quint64 WordCountWorker::showAll(int run)
{
    Job job;
    job.kind = Job::Kind::ShowAll;
    job.run = run;
    return enqueue(std::move(job));
}

bool WordCountWorker::hasRoom()
{
    const std::lock_guard lock(m_mutex);
    if (m_queuedUnits < MaxQueuedUnits)
        return true;
    m_waitingForRoom = true;
    return false;
}

quint64 WordCountWorker::enqueue(Job job)
{
    quint64 number = 0;
    {
        const std::lock_guard lock(m_mutex);
        // Numbered under the lock, so numbers rise in queue order. Recording the latest display
        // request lets perform skip those it has overtaken.
        number = job.number = ++m_lastNumber;
        if (job.kind == Job::Kind::Show || job.kind == Job::Kind::ShowAll)
            m_latestShow = number;
        m_queuedUnits += qsizetype(job.batch.units.size());
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
    return number;
}

void WordCountWorker::loop()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (!m_jobs.empty()) {
            const Job job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            perform(job);
            lock.lock();
            // Skipped jobs count as done too.
            m_done = job.number;
            m_unreported = true;
            if (job.run == m_run) // a new run has set the queue's size anew
                m_queuedUnits -= qsizetype(job.batch.units.size());
            // With 16384 as the limit, room is announced at 8192 units or fewer. The callback runs
            // with the mutex held, so it must not call back into the worker.
            if (m_waitingForRoom && m_queuedUnits <= MaxQueuedUnits / 2 && !m_stopping) {
                m_waitingForRoom = false;
                m_roomAgain();
            }
            continue;
        }
        if (!m_unreported) {
            m_wake.wait(lock);
            continue;
        }
        const Clock::time_point due = m_lastReport + ReportInterval;
        if (Clock::now() >= due)
            report();
        else
            m_wake.wait_until(lock, due);
    }
}

bool WordCountWorker::isStale(const Job &job) const
{
    return m_stopping || job.run != m_run;
}

void WordCountWorker::perform(const Job &job)
{
    if (job.kind == Job::Kind::Start) {
        m_table.clear();
        m_tableRun = job.run;
        return;
    }
    if (isStale(job) || job.run != m_tableRun)
        return;
    switch (job.kind) {
    case Job::Kind::Count:
        countBatch(job);
        break;
    case Job::Kind::Show:
        if (job.number == m_latestShow)
            m_table.showOnly(job.shown);
        break;
    case Job::Kind::ShowAll:
        if (job.number == m_latestShow)
            m_table.showAll();
        break;
    case Job::Kind::Start:
        break;
    }
}

// A run stopped midway leaves its table half counted; the next run starts with a clear one.
void WordCountWorker::countBatch(const Job &job)
{
    for (size_t i = 0; i < job.batch.units.size(); ++i) {
        // Looks before units 0, 32, 64 and so on.
        if (i % UnitsBetweenChecks == 0) {
            if (isStale(job))
                return;
            reportIfDue();
        }
        const UnitTexts &unit = job.batch.units[i];
        m_table.count(unit, job.batch);
        m_unitsCounted += !unit.gone;
    }
}

void WordCountWorker::reportIfDue()
{
    // The clock is read first, so the lock is taken only when a report is due. A report from
    // within a batch still names the job before it as the last one done.
    if (Clock::now() < m_lastReport + ReportInterval)
        return;
    const std::lock_guard lock(m_mutex);
    if (!m_stopping)
        report();
}

void WordCountWorker::report()
{
    m_lastReport = Clock::now();
    m_unreported = false;
    m_deliver({m_tableRun, m_done, m_table.file(), m_table.displayed(), m_unitsCounted});
}
