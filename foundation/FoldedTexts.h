#pragma once

#include <foundation/TextCompare.h>
#include <foundation/foundation_export.h>

#include <QList>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

/*
 * Many texts folded once under one set of compare options, for finding which of them contain
 * a term: a look-up over a million segments then runs one vectorised scan over one buffer
 * instead of folding every segment again. The answer is exactly that of `TextCompare::contains`
 * on each text: a match covers whole characters, which the fold remembers as one bit per folded
 * code unit. Texts whose fold is Latin-1 (most texts of European languages) are held in one
 * byte per code unit, the others in two, so a scan reads half as much.
 */
class TARVEL_FOUNDATION_EXPORT FoldedTexts
{
public:
    using Found = std::function<void(qsizetype text, qsizetype foldedOffset)>;

    explicit FoldedTexts(TextCompare::Options options);
    ~FoldedTexts();
    FoldedTexts(FoldedTexts &&) noexcept;
    FoldedTexts &operator=(FoldedTexts &&) noexcept;

    TextCompare::Options options() const { return m_options; }
    // Adds the next text; texts are numbered from 0 in the order added.
    void append(QStringView text);
    qsizetype size() const { return m_count; }
    // Gives back the room kept for growing, once every text is in.
    void squeeze();
    // Calls `found` once for each text that contains the term, with where its first match
    // begins in the text's fold. The texts held in one byte come first, then the others, each
    // part in ascending order.
    void forEachContaining(QStringView term, const Found &found) const;
    // The numbers of the texts that contain the term, ascending.
    QList<qsizetype> containing(QStringView term) const;
    // Whether every code unit of the text folded to one code unit, so that a place in its fold
    // is the same place in the text.
    bool keepsPlaces(qsizetype text) const { return m_keepsPlaces[size_t(text) >> 6] >> (text & 63) & 1; }
    // What the folded texts take in memory, in bytes.
    qsizetype memoryBytes() const;

    template<typename Unit>
    struct Storage;

private:
    void foldIntoScratch(QStringView text);

    TextCompare::Options m_options;
    qsizetype m_count = 0;
    std::vector<uint64_t> m_keepsPlaces; // a bit per text
    std::unique_ptr<Storage<char>> m_narrow;
    std::unique_ptr<Storage<char16_t>> m_wide;
    // The fold of the text being added, before it goes into its storage.
    std::vector<char16_t> m_scratch;
    std::vector<uint8_t> m_scratchStarts;
};
