#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

/*
 * Cutting a TMX body into parts that separate threads read, and running them.
 *
 * A part begins at the start of a line that holds nothing but blanks before a `<tu` tag. Such a
 * place may still lie inside a comment, a CDATA section or an element left open; the reader of a
 * part finds that out, since its part is then not well-formed content on its own.
 */
namespace TMXBodyParts {

// Reads `size` bytes at `position` into `to`; the bytes read, fewer at the end of the source.
using ReadAt = std::function<qint64(qint64 position, char *to, qint64 size)>;

// Where the parts of [from, size) begin: `from` first, then a place at least `partSize` after
// the one before, where a line holds only blanks before `<tu`. The last one begins the tail,
// which the reader of the whole document reads. A part never exceeds `longestPart` bytes:
// where no place comes within that reach, the tail begins.
std::vector<qint64> partStarts(const ReadAt &readAt, qint64 from, qint64 size, qint64 partSize, qint64 longestPart);

// Line ends as expat counts them: LF, CR LF and a lone CR are one each.
qint64 lineEnds(const char *bytes, qint64 size);

// Runs `work(part)` for parts 0, 1, ... on `threads` threads, never more than `window` parts
// ahead of the part last taken with `take`.
class Pool
{
public:
    Pool(int threads, int partCount, int window, std::function<void(int)> work);
    Pool(const Pool &) = delete;
    Pool &operator=(const Pool &) = delete;
    ~Pool(); // stops and joins

    // Waits until `part` is done, and lets the workers go on to later parts.
    void take(int part);
    // No part starts any more; joins the workers.
    void stop();

private:
    void runWorker();

    std::function<void(int)> m_work;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<bool> m_done;
    int m_next = 0;
    int m_taken = -1;
    int m_window;
    bool m_stopped = false;
    std::vector<std::thread> m_threads;
};

} // namespace TMXBodyParts
