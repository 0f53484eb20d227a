#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// Records of one class in large blocks that never move: a record's address stays valid for
// the pool's life, and a million records cost a few hundred allocations, not millions.
template<typename T>
class RecordPool
{
public:
    static constexpr size_t BlockSize = 4096;

    RecordPool() = default;
    RecordPool(const RecordPool &) = delete;
    RecordPool &operator=(const RecordPool &) = delete;
    ~RecordPool() { clear(); }

    template<typename... Args>
    T *emplace(Args &&...args)
    {
        if (m_size % BlockSize == 0)
            m_blocks.emplace_back(static_cast<T *>(::operator new(BlockSize * sizeof(T), std::align_val_t(alignof(T)))));
        T *slot = m_blocks.back().get() + m_size % BlockSize;
        new (slot) T(std::forward<Args>(args)...);
        ++m_size;
        return slot;
    }

    template<typename F>
    void forEach(F f)
    {
        for (size_t i = 0; i < m_size; ++i)
            f(m_blocks[i / BlockSize].get()[i % BlockSize]);
    }

    size_t size() const { return m_size; }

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
    struct Free
    {
        void operator()(T *block) const { ::operator delete(block, std::align_val_t(alignof(T))); }
    };

    std::vector<std::unique_ptr<T, Free>> m_blocks;
    size_t m_size = 0;
};
