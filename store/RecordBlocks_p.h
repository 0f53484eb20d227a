#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

#include <sys/mman.h>

// Memory for the store's record pools and arena. Blocks grow from 64 KB to one huge page of
// 2 MB: a small document keeps its memory small, and a memory of a million units fills
// hundreds of huge pages instead of taking a page fault for every 4 KB it touches.
namespace RecordBlocks {
inline constexpr size_t FirstSize = 64 << 10;
inline constexpr size_t HugePageSize = 2 << 20;

// The size of block number `n` (from 0).
inline size_t sizeOfBlock(size_t n)
{
    return n >= 5 ? HugePageSize : FirstSize << n;
}

inline std::byte *allocate(size_t bytes)
{
    const bool huge = bytes % HugePageSize == 0;
    void *block = huge ? std::aligned_alloc(HugePageSize, bytes) : std::malloc(bytes);
    if (!block)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    if (huge)
        madvise(block, bytes, MADV_HUGEPAGE); // advice only: without huge pages it still works
#endif
    return static_cast<std::byte *>(block);
}

struct Free
{
    void operator()(std::byte *block) const { std::free(block); }
};
using Block = std::unique_ptr<std::byte, Free>;
} // namespace RecordBlocks
