#include "LanguageCodes_p.h"

#include <QHash>
#include <QMutex>

#include <algorithm>
#include <array>
#include <atomic>

namespace LanguageCodes {
namespace {
constexpr uint32_t kChunkBits = 10;
constexpr uint32_t kChunkSize = 1u << kChunkBits;
constexpr uint32_t kChunks = 1024; // a million distinct codes: far beyond any real memory

using Chunk = std::array<QString, kChunkSize>;

constexpr uint32_t kMostCodes = kChunks * kChunkSize - 1; // id 0 is none

struct Table
{
    QMutex mutex;
    QHash<QString, uint32_t> ids;
    uint32_t next = 1;
    uint32_t capacity = kMostCodes;
    std::array<std::atomic<Chunk *>, kChunks> chunks{};
};

Table &table()
{
    static Table t;
    return t;
}

const QString kNone;

// The last codes this thread interned: a memory has a handful of codes, so nearly every call
// is answered here, without the lock.
struct RecentCodes
{
    static constexpr int Size = 8;
    QString codes[Size];
    uint32_t ids[Size] = {};
    int next = 0;

    uint32_t find(QStringView code) const
    {
        for (int i = 0; i < Size; ++i) {
            if (ids[i] && codes[i] == code)
                return ids[i];
        }
        return 0;
    }

    void remember(const QString &code, uint32_t id)
    {
        codes[next] = code;
        ids[next] = id;
        next = (next + 1) % Size;
    }
};

// Initial-exec: the library is linked, never opened at run time, and the general TLS model
// would cost a call on every look-up.
__attribute__((tls_model("initial-exec"))) thread_local RecentCodes t_recent;

std::optional<uint32_t> internLocked(QStringView code)
{
    Table &t = table();
    QMutexLocker locker(&t.mutex);
    const QString key = code.toString();
    if (const auto it = t.ids.constFind(key); it != t.ids.cend())
        return *it;
    const uint32_t id = t.next;
    if (id > t.capacity)
        return std::nullopt;
    Chunk *chunk = t.chunks[id >> kChunkBits].load(std::memory_order_relaxed);
    if (!chunk) {
        chunk = new Chunk;
        t.chunks[id >> kChunkBits].store(chunk, std::memory_order_release);
    }
    (*chunk)[id & (kChunkSize - 1)] = key;
    t.ids.insert(key, id);
    ++t.next;
    return id;
}
} // namespace

std::optional<uint32_t> intern(QStringView code)
{
    if (code.isEmpty())
        return 0;
    if (const uint32_t id = t_recent.find(code))
        return id;
    const std::optional<uint32_t> id = internLocked(code);
    if (id)
        t_recent.remember(LanguageCodes::code(*id), *id);
    return id;
}

uint32_t capacity()
{
    Table &t = table();
    QMutexLocker locker(&t.mutex);
    return t.capacity;
}

void setCapacity(uint32_t codes)
{
    Table &t = table();
    QMutexLocker locker(&t.mutex);
    t.capacity = std::min(codes, kMostCodes);
}

const QString &code(uint32_t id)
{
    if (id == 0)
        return kNone;
    const Chunk *chunk = table().chunks[id >> kChunkBits].load(std::memory_order_acquire);
    return chunk ? (*chunk)[id & (kChunkSize - 1)] : kNone;
}

} // namespace LanguageCodes
