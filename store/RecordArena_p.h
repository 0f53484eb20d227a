#pragma once

#include "RecordBlocks_p.h"

#include <QStringView>

#include <cstddef>
#include <cstring>
#include <vector>

// Room for record values that last as long as the records: segment and attribute texts and
// the records' attribute tables. A million units hold several million such values; one
// allocation each would cost more in allocator overhead than most texts are long. Nothing is
// given back before the whole arena goes, so a changed value takes new room unless it fits in
// its old room, and the waste stays in proportion to the edits made.
class RecordArena
{
public:
    RecordArena() = default;
    RecordArena(const RecordArena &) = delete;
    RecordArena &operator=(const RecordArena &) = delete;

    void *allocate(size_t bytes, size_t alignment)
    {
        const size_t pad = (alignment - reinterpret_cast<uintptr_t>(m_next) % alignment) % alignment;
        if (m_next && pad + bytes <= size_t(m_end - m_next)) {
            std::byte *at = m_next + pad;
            m_next = at + bytes;
            return at;
        }
        const size_t blockSize = RecordBlocks::sizeOfBlock(m_grown);
        if (bytes > blockSize / 16) {
            // A large value gets a block of its own; the current block keeps its free room.
            m_blocks.emplace_back(RecordBlocks::allocate(bytes + alignment));
            const size_t offset = (alignment - reinterpret_cast<uintptr_t>(m_blocks.back().get()) % alignment) % alignment;
            return m_blocks.back().get() + offset;
        }
        m_blocks.emplace_back(RecordBlocks::allocate(blockSize));
        ++m_grown;
        m_next = m_blocks.back().get();
        m_end = m_next + blockSize;
        return allocate(bytes, alignment);
    }

    // A copy of `text`; null for a null text, a shared empty text for an empty one.
    const char16_t *copy(QStringView text)
    {
        if (text.isNull())
            return nullptr;
        if (text.isEmpty())
            return u"";
        auto *room = static_cast<char16_t *>(allocate(size_t(text.size()) * sizeof(char16_t), alignof(char16_t)));
        std::memcpy(room, text.utf16(), size_t(text.size()) * sizeof(char16_t));
        return room;
    }

    // `text` where `old` (of `oldLength`) stood when it fits there, else in new room.
    const char16_t *replace(const char16_t *old, size_t oldLength, QStringView text)
    {
        if (old && oldLength >= size_t(text.size()) && !text.isEmpty()) {
            auto *room = const_cast<char16_t *>(old);
            std::memmove(room, text.utf16(), size_t(text.size()) * sizeof(char16_t));
            return room;
        }
        return copy(text);
    }

    void swap(RecordArena &other) noexcept
    {
        m_blocks.swap(other.m_blocks);
        std::swap(m_next, other.m_next);
        std::swap(m_end, other.m_end);
        std::swap(m_grown, other.m_grown);
    }

private:
    std::vector<RecordBlocks::Block> m_blocks;
    size_t m_grown = 0; // blocks of the growing sizes made so far
    std::byte *m_next = nullptr;
    std::byte *m_end = nullptr;
};
