#pragma once

#include <foundation/TextCompare.h>
#include <foundation/foundation_export.h>

#include <QList>
#include <QStringView>

#include <cstdint>
#include <vector>

/*
 * Many texts folded once under one set of compare options, for finding which of them contain
 * a term: a look-up over a million segments then runs one plain search over one buffer
 * instead of folding every segment again. The answer is exactly that of
 * `TextCompare::contains` on each text: a match covers whole characters, which the fold
 * remembers as one bit per folded code unit.
 */
class TARVEL_FOUNDATION_EXPORT FoldedTexts
{
public:
    explicit FoldedTexts(TextCompare::Options options);

    TextCompare::Options options() const { return m_options; }
    // Adds the next text; texts are numbered from 0 in the order added.
    void append(QStringView text);
    qsizetype size() const { return qsizetype(m_offsets.size()) - 1; }
    // Gives back the room kept for growing, once every text is in.
    void squeeze();
    // The numbers of the texts that contain the term, ascending.
    QList<qsizetype> containing(QStringView term) const;
    // What the folded texts take in memory, in bytes.
    qsizetype memoryBytes() const;

private:
    char16_t *roomFor(size_t units);
    size_t appendFolded(QStringView text);
    void setStarts(size_t at, size_t count);
    bool isMatchAt(size_t at, size_t length, size_t textEnd) const;
    bool startsCharacter(size_t at) const { return m_starts[at >> 6] >> (at & 63) & 1; }

    TextCompare::Options m_options;
    std::vector<char16_t> m_units;   // the folded texts one after the other, then room
    std::vector<uint64_t> m_starts;  // a bit per unit: the fold of a character starts here
    std::vector<uint32_t> m_offsets; // text i is m_units[m_offsets[i], m_offsets[i + 1])
};
