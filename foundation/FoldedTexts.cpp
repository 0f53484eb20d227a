#include "FoldedTexts.h"

#include "TextFolding_p.h"

#include <QString>

#include <algorithm>
#include <stdexcept>

FoldedTexts::FoldedTexts(TextCompare::Options options)
    : m_options(options)
    , m_offsets{0}
{
}

// The texts take `m_offsets.back()` units; `m_units` may hold room beyond, made in large steps
// so that appending a text writes it once.
char16_t *FoldedTexts::roomFor(size_t units)
{
    const size_t end = m_offsets.back();
    if (end + units > m_units.size()) {
        m_units.resize(std::max(m_units.size() * 2, end + units + 4096));
        m_starts.resize((m_units.size() + 64) / 64, 0);
    }
    return m_units.data() + end;
}

void FoldedTexts::append(QStringView text)
{
    const auto *units = reinterpret_cast<const char16_t *>(text.utf16());
    size_t end = m_offsets.back();
    if (m_options == TextCompare::Exact) {
        std::copy_n(units, text.size(), roomFor(size_t(text.size())));
        end += size_t(text.size());
    } else {
        end = appendFolded(text);
    }
    if (end > UINT32_MAX)
        throw std::length_error("folded texts over 4 G code units");
    m_offsets.push_back(uint32_t(end));
}

// Marks `count` positions from `at` as starts of characters.
void FoldedTexts::setStarts(size_t at, size_t count)
{
    for (; count > 0 && (at & 63) != 0; ++at, --count)
        m_starts[at >> 6] |= uint64_t(1) << (at & 63);
    for (; count >= 64; at += 64, count -= 64)
        m_starts[at >> 6] = ~uint64_t(0);
    for (; count > 0; ++at, --count)
        m_starts[at >> 6] |= uint64_t(1) << (at & 63);
}

// Most characters fold to at most three units from the tables; room for that is made first.
// Returns where the text's fold ends.
size_t FoldedTexts::appendFolded(QStringView text)
{
    const auto *units = reinterpret_cast<const char16_t *>(text.utf16());
    const TextFolding::Kind kind = TextFolding::kindFor(m_options);
    size_t end = m_offsets.back();
    roomFor(size_t(text.size()) * TextFolding::Fold::MaxUnits);
    QString rare; // a character whose fold the tables do not hold
    const TextFolding::Page &latin1 = *TextFolding::pageOf(0, kind); // the page of U+0000 to U+00FF
    for (qsizetype i = 0; i < text.size();) {
        if (units[i] < 0x100 && latin1[units[i]].length == 1) { // a run of one-unit folds: one tight loop
            char16_t *out = m_units.data() + end;
            qsizetype j = i;
            for (; j < text.size() && units[j] < 0x100 && latin1[units[j]].length == 1; ++j)
                *out++ = latin1[units[j]].units[0];
            setStarts(end, size_t(j - i));
            end += size_t(j - i);
            i = j;
            continue;
        }
        const TextFolding::Fold &fold = TextFolding::foldOf(units[i], kind);
        const char16_t *folded = fold.units;
        qsizetype length = fold.length;
        qsizetype width = 1;
        if (Q_UNLIKELY(fold.length > TextFolding::Fold::MaxUnits)) {
            rare.clear();
            width = TextFolding::appendFoldOfCharacterAt(text, i, kind, rare);
            folded = reinterpret_cast<const char16_t *>(rare.utf16());
            length = rare.size();
            if (end + size_t(length) + size_t(text.size() - i) * TextFolding::Fold::MaxUnits > m_units.size()) {
                // Longer than the room made for it: make room for it and the rest, from `end`.
                m_units.resize(std::max(m_units.size() * 2,
                                        end + size_t(length) + size_t(text.size()) * TextFolding::Fold::MaxUnits));
                m_starts.resize((m_units.size() + 64) / 64, 0);
            }
        }
        if (length > 0) // a dropped mark starts nothing
            m_starts[end >> 6] |= uint64_t(1) << (end & 63);
        std::copy_n(folded, length, m_units.data() + end);
        end += size_t(length);
        i += width;
    }
    return end;
}

// A match begins on a character and ends where one ends; exact matches take any units.
bool FoldedTexts::isMatchAt(size_t at, size_t length, size_t textEnd) const
{
    if (at + length > textEnd)
        return false;
    if (m_options == TextCompare::Exact)
        return true;
    return startsCharacter(at) && (at + length == textEnd || startsCharacter(at + length));
}

QList<qsizetype> FoldedTexts::containing(QStringView term) const
{
    QList<qsizetype> found;
    const QString folded = m_options == TextCompare::Exact
        ? term.toString()
        : TextFolding::foldString(term, TextFolding::kindFor(m_options));
    if (folded.isEmpty())
        return found;
    const QStringView all(m_units.data(), qsizetype(m_offsets.back()));
    const size_t length = size_t(folded.size());
    for (qsizetype from = 0; from < all.size();) {
        const qsizetype at = all.indexOf(folded, from);
        if (at < 0)
            break;
        // The text the hit lies in: the last whose start is not after it.
        const auto next = std::upper_bound(m_offsets.begin(), m_offsets.end(), uint32_t(at));
        const qsizetype text = qsizetype(next - m_offsets.begin()) - 1;
        if (isMatchAt(size_t(at), length, *next)) {
            found.append(text);
            from = qsizetype(*next); // one match is enough: on to the next text
        } else {
            from = at + 1;
        }
    }
    return found;
}

void FoldedTexts::squeeze()
{
    m_units.resize(m_offsets.back());
    m_units.shrink_to_fit();
    m_starts.resize((m_units.size() + 64) / 64);
    m_starts.shrink_to_fit();
    m_offsets.shrink_to_fit();
}

qsizetype FoldedTexts::memoryBytes() const
{
    return qsizetype(m_units.capacity() * sizeof(char16_t) + m_starts.capacity() * sizeof(uint64_t)
                     + m_offsets.capacity() * sizeof(uint32_t));
}
