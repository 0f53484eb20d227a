#pragma once

#include "RecordBlocks_p.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Records of one class in large blocks that never move: a record's address stays valid for
// the pool's life, and a million records cost a few hundred allocations, not millions.
template<typename T>
class RecordPool
{
public:
    RecordPool() = default;
    RecordPool(const RecordPool &) = delete;
    RecordPool &operator=(const RecordPool &) = delete;
    ~RecordPool() { clear(); }

    template<typename... Args>
    T *emplace(Args &&...args)
    {
        if (m_blocks.empty() || m_blocks.back().count == m_blocks.back().capacity) {
            const size_t bytes = RecordBlocks::sizeOfBlock(m_blocks.size());
            m_blocks.push_back({RecordBlocks::Block(RecordBlocks::allocate(bytes)), 0, bytes / sizeof(T)});
        }
        Block &block = m_blocks.back();
        T *slot = block.records() + block.count;
        new (slot) T(std::forward<Args>(args)...);
        ++block.count;
        ++m_size;
        return slot;
    }

    template<typename F>
    void forEach(F f)
    {
        for (Block &block : m_blocks) {
            for (size_t i = 0; i < block.count; ++i)
                f(block.records()[i]);
        }
    }

    size_t size() const { return m_size; }

    // Whether a record of the pool lives at `address`; the address is only compared, never read.
    bool holds(const void *address) const
    {
        const auto at = reinterpret_cast<std::uintptr_t>(address);
        for (const Block &block : m_blocks) {
            const auto begin = reinterpret_cast<std::uintptr_t>(block.memory.get());
            if (at >= begin && at < begin + block.count * sizeof(T))
                return (at - begin) % sizeof(T) == 0;
        }
        return false;
    }

    void swap(RecordPool &other) noexcept
    {
        m_blocks.swap(other.m_blocks);
        std::swap(m_size, other.m_size);
    }

    void clear()
    {
        forEach([](T &record) { record.~T(); });
        m_blocks.clear();
        m_size = 0;
    }

private:
    static_assert(alignof(T) <= alignof(std::max_align_t));

    struct Block
    {
        RecordBlocks::Block memory;
        size_t count;
        size_t capacity;
        T *records() { return reinterpret_cast<T *>(memory.get()); }
    };

    std::vector<Block> m_blocks;
    size_t m_size = 0;
};
