/*
 * Cuts a body at line ends that a unit follows, so that its parts can be read in parallel.
 * partStarts looks for the cuts through the caller's read function, one window at a time, and
 * lineEnds counts the lines of a piece. Pool hands out part numbers in order; its workers and the
 * thread that takes the parts share one mutex and one condition variable.
 */
#include "TMXBodyParts_p.h"

#include <algorithm>
#include <cstring>

namespace TMXBodyParts {

namespace {
constexpr qint64 kWindow = 64 << 10;
constexpr qint64 kLookAhead = 64; // blanks and the tag after a line end

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Whether a unit's start tag follows the line end at `bytes[0]`, after blanks only.
bool unitStartsAfter(const char *bytes, qint64 available)
{
    qint64 i = 1;
    while (i < available && isBlank(bytes[i]))
        ++i;
    // The byte after the name must be there too, since it tells tu from tuv.
    if (i + 4 > available || std::memcmp(bytes + i, "<tu", 3) != 0)
        return false;
    const char after = bytes[i + 3];
    return after == '>' || after == '/' || after == ' ' || after == '\t' || after == '\r' || after == '\n';
}

// The first place at or after `from`, before `limit`, where a line begins with a unit; -1 for none.
qint64 nextPartStart(const ReadAt &readAt, qint64 from, qint64 limit)
{
    std::vector<char> window(size_t(kWindow + kLookAhead));
    // Starts one byte early: a line end just before `from` makes `from` itself a valid start.
    // Windows advance by kWindow, and the extra look-ahead bytes let a line end near the edge be
    // judged.
    for (qint64 position = from - 1; position < limit; position += kWindow) {
        const qint64 read = readAt(position, window.data(), qint64(window.size()));
        const qint64 scanned = std::min({read, kWindow, limit - position});
        for (qint64 i = 0; i < scanned; ++i) {
            const char *lineEnd = static_cast<const char *>(std::memchr(window.data() + i, '\n', size_t(scanned - i)));
            if (!lineEnd)
                break;
            i = lineEnd - window.data();
            if (unitStartsAfter(lineEnd, read - i))
                return position + i + 1;
        }
        if (read < qint64(window.size()))
            break;
    }
    return -1;
}
} // namespace

std::vector<qint64> partStarts(const ReadAt &readAt, qint64 from, qint64 size, qint64 partSize, qint64 longestPart)
{
    std::vector<qint64> starts{from};
    partSize = std::max<qint64>(partSize, 1);
    while (starts.back() + partSize < size) {
        // The limit counts from the last start, which keeps each part before the tail within
        // longestPart.
        const qint64 start = nextPartStart(readAt, starts.back() + partSize, std::min(size, starts.back() + longestPart));
        if (start < 0)
            break;
        starts.push_back(start);
    }
    return starts;
}

qint64 lineEnds(const char *bytes, qint64 size)
{
    qint64 count = 0;
    for (const char *p = bytes, *end = bytes + size; p < end;) {
        const char *lf = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
        const char *stop = lf ? lf : end;
        // Looks for CRs only up to the next LF: "a\r\r\nb" counts 2, one for the first CR and one
        // for the CR LF pair.
        for (const char *cr = static_cast<const char *>(std::memchr(p, '\r', size_t(stop - p))); cr;
             cr = static_cast<const char *>(std::memchr(cr + 1, '\r', size_t(stop - cr - 1)))) {
            if (cr + 1 != lf)
                ++count; // a lone CR; one before LF is counted with it
        }
        if (!lf)
            break;
        ++count;
        p = lf + 1;
    }
    return count;
}

Pool::Pool(int threads, int partCount, int window, std::function<void(int)> work)
    : m_work(std::move(work))
    , m_done(size_t(partCount), false)
    , m_window(std::max(window, 1))
{
    for (int i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { runWorker(); });
}

Pool::~Pool()
{
    stop();
}

void Pool::runWorker()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // With a window of 2 and nothing taken (m_taken is -1), parts 0 and 1 may start; part 2
        // waits until part 0 is taken.
        m_changed.wait(lock, [this] { return m_stopped || m_next >= int(m_done.size()) || m_next <= m_taken + m_window; });
        if (m_stopped || m_next >= int(m_done.size()))
            return;
        const int part = m_next++;
        // The work runs unlocked, or the parts would be read one after another.
        lock.unlock();
        m_work(part);
        lock.lock();
        m_done[size_t(part)] = true;
        m_changed.notify_all();
    }
}

// Take parts in order and before stop(): a part beyond the window, or one never started, is never
// marked done and the wait would not end.
void Pool::take(int part)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this, part] { return bool(m_done[size_t(part)]); });
    m_taken = part;
    m_changed.notify_all();
}

// Work already begun is finished before the join; a second call finds no threads left.
void Pool::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_changed.notify_all();
    for (std::thread &thread : m_threads) {
        if (thread.joinable())
            thread.join();
    }
    m_threads.clear();
}

} // namespace TMXBodyParts
