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

void FoldedTexts::append(QStringView text)
{
    const auto *units = reinterpret_cast<const char16_t *>(text.utf16());
    if (m_options == TextCompare::Exact) {
        m_units.insert(m_units.end(), units, units + text.size());
    } else {
        const TextFolding::Kind kind = TextFolding::kindFor(m_options);
        QString rare; // a character whose fold the tables do not hold
        for (qsizetype i = 0; i < text.size();) {
            const size_t at = m_units.size();
            const TextFolding::Fold &fold = TextFolding::foldOf(units[i], kind);
            qsizetype width = 1;
            if (Q_LIKELY(fold.length <= TextFolding::Fold::MaxUnits)) {
                m_units.insert(m_units.end(), fold.units, fold.units + fold.length);
            } else {
                rare.clear();
                width = TextFolding::appendFoldOfCharacterAt(text, i, kind, rare);
                const auto *folded = reinterpret_cast<const char16_t *>(rare.utf16());
                m_units.insert(m_units.end(), folded, folded + rare.size());
            }
            m_starts.resize((m_units.size() + 64) / 64, 0);
            if (m_units.size() > at) // a dropped mark starts nothing
                m_starts[at >> 6] |= uint64_t(1) << (at & 63);
            i += width;
        }
    }
    if (m_units.size() > UINT32_MAX)
        throw std::length_error("folded texts over 4 G code units");
    m_offsets.push_back(uint32_t(m_units.size()));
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
    const QStringView all(m_units.data(), qsizetype(m_units.size()));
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
    m_units.shrink_to_fit();
    m_starts.shrink_to_fit();
    m_offsets.shrink_to_fit();
}

qsizetype FoldedTexts::memoryBytes() const
{
    return qsizetype(m_units.capacity() * sizeof(char16_t) + m_starts.capacity() * sizeof(uint64_t)
                     + m_offsets.capacity() * sizeof(uint32_t));
}
