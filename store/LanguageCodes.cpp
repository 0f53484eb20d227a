#include "LanguageCodes_p.h"

#include <QHash>
#include <QMutex>

#include <array>
#include <atomic>
#include <memory>

namespace LanguageCodes {
namespace {
constexpr uint32_t kChunkBits = 10;
constexpr uint32_t kChunkSize = 1u << kChunkBits;
constexpr uint32_t kChunks = 1024; // a million distinct codes: far beyond any real memory

using Chunk = std::array<QString, kChunkSize>;

struct Table
{
    QMutex mutex;
    QHash<QString, uint32_t> ids;
    uint32_t next = 1;
    std::array<std::atomic<Chunk *>, kChunks> chunks{};
};

Table &table()
{
    static Table t;
    return t;
}

const QString kNone;
} // namespace

uint32_t intern(QStringView code)
{
    if (code.isEmpty())
        return 0;
    Table &t = table();
    QMutexLocker locker(&t.mutex);
    const QString key = code.toString();
    if (const auto it = t.ids.constFind(key); it != t.ids.cend())
        return *it;
    const uint32_t id = t.next;
    if ((id >> kChunkBits) >= kChunks)
        qFatal("more than a million distinct language codes");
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

const QString &code(uint32_t id)
{
    if (id == 0)
        return kNone;
    const Chunk *chunk = table().chunks[id >> kChunkBits].load(std::memory_order_acquire);
    return chunk ? (*chunk)[id & (kChunkSize - 1)] : kNone;
}

} // namespace LanguageCodes
