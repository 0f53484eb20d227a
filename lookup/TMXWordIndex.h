#pragma once

#include <lookup/lookup_export.h>

#include <foundation/TextCompare.h>

#include <QStringView>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

/*
 * The distinct words of many texts (as the variants' word lists give them), with the texts
 * each word is in, so that the texts holding a word equal to a term word under some compare
 * options are found without segmenting any text again. Texts are numbered from 0 in the order
 * added; they are read in place and must outlive the index, unless appended as passing texts.
 */
class TARVEL_LOOKUP_EXPORT TMXWordIndex
{
public:
    void append(QStringView text);
    // A text that goes before the index does (one made for the call): the words it brings
    // first are copied.
    void appendPassing(QStringView text);
    // Makes the lists of texts per word; append nothing after it.
    void finish();
    qsizetype size() const { return m_count; }

    // Calls found(text, word) for each distinct word of a text that equals `word` under the
    // options and is at least `minimumLength` code units long: a text holding two such
    // spellings is found twice.
    void forEachMatch(QStringView word, TextCompare::Options options, qsizetype minimumLength,
                      const std::function<void(uint32_t text, uint32_t word)> &found) const;
    // Whether two distinct words of the text are the same in lower case; and whether two such
    // are of different lengths.
    bool hasCaseTwins(qsizetype text) const { return bitAt(m_caseTwins, text); }
    bool hasUnevenCaseTwins(qsizetype text) const { return bitAt(m_unevenCaseTwins, text); }
    // A number that words the same in lower case share.
    uint32_t lowerCaseFormOf(uint32_t word) const { return m_lowerOfWord[word]; }
    qsizetype memoryBytes() const;

private:
    using Key = std::u16string_view;
    void append(QStringView text, bool passing);
    uint32_t idOf(Key word, bool passing);
    static bool bitAt(const std::vector<uint64_t> &bits, qsizetype at) { return bits[size_t(at) >> 6] >> (at & 63) & 1; }
    const std::vector<uint32_t> *wordsFoldedAs(QStringView word, TextCompare::Options options) const;

    qsizetype m_count = 0;
    std::unordered_map<Key, uint32_t> m_idOfWord;
    std::vector<Key> m_words;
    std::deque<std::u16string> m_copiedWords; // of passing texts; a deque keeps them in place
    std::vector<uint32_t> m_lowerOfWord; // the id of each word's lower-case form among those forms
    std::unordered_map<std::u16string, uint32_t> m_idOfLower;
    std::vector<std::pair<uint32_t, uint32_t>> m_entries; // (word, text) while adding
    std::vector<uint32_t> m_firstText;                    // per word, its first entry in m_texts
    std::vector<uint32_t> m_texts;                        // the texts of each word, ascending
    std::vector<uint64_t> m_caseTwins;                    // a bit per text
    std::vector<uint64_t> m_unevenCaseTwins;              // a bit per text
    // The words per folded form, made on first use per options.
    mutable std::map<TextCompare::Options, std::unordered_map<std::u16string, std::vector<uint32_t>>> m_wordsOfFold;
};
