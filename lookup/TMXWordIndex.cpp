/*
 * Builds an inverted index from words to the numbers of the texts that hold them. Appending splits
 * a text into words, gives new ones an id and records (word, text) entries and case-twin bits;
 * finish then packs the entries into one array with offsets per word. Lookups read those offsets,
 * so finish must run before forEachMatch. Options other than Exact go through tables of folded
 * forms that are filled on demand, so even a const lookup can write to the index.
 */
#include "TMXWordIndex.h"

#include <text/TextMunger.h>

#include <QString>

#include <algorithm>
#include <numeric>

namespace {
std::u16string_view keyOf(QStringView text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size())};
}

std::u16string ownedKey(const QString &text)
{
    return std::u16string(keyOf(text));
}
} // namespace

uint32_t TMXWordIndex::idOf(Key word, bool passing)
{
    if (passing) {
        if (const auto known = m_idOfWord.find(word); known != m_idOfWord.end())
            return known->second;
        // Only a word not yet known is copied. The map and m_words then view this copy, so it must
        // never move: short strings can keep their characters inside the object itself.
        word = m_copiedWords.emplace_back(word);
    }
    const auto [it, added] = m_idOfWord.try_emplace(word, uint32_t(m_words.size()));
    if (added) {
        m_words.push_back(word);
        // Lower case as the variants' case-unique word sets take it.
        const QString lower = QStringView(word.data(), qsizetype(word.size())).toString().toLower();
        // The map's size before insertion is the next free number, so "Haus" and "haus" have
        // different word ids but share one form number.
        m_lowerOfWord.push_back(m_idOfLower.try_emplace(ownedKey(lower), uint32_t(m_idOfLower.size())).first->second);
    }
    return it->second;
}

void TMXWordIndex::append(QStringView text)
{
    append(text, false);
}

void TMXWordIndex::appendPassing(QStringView text)
{
    append(text, true);
}

void TMXWordIndex::append(QStringView text, bool passing)
{
    std::vector<uint32_t> ids;
    for (const TextRange &range : TextMunger::wordRanges(text))
        ids.push_back(idOf(keyOf(text.sliced(range.location, range.length)), passing));
    // A word repeated within the text leaves one entry, so a lookup reports it once for that text.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    std::vector<std::pair<uint32_t, uint32_t>> lowers; // (lower-case form, length)
    for (const uint32_t id : ids) {
        m_entries.emplace_back(id, uint32_t(m_count));
        lowers.emplace_back(m_lowerOfWord[id], uint32_t(m_words[id].size()));
    }
    std::sort(lowers.begin(), lowers.end());
    const size_t words = (size_t(m_count) >> 6) + 1;
    if (words > m_caseTwins.size()) {
        // Grows by half the old size beyond the need, so that long runs of appends seldom
        // reallocate; finish trims the surplus.
        m_caseTwins.resize(words + m_caseTwins.size() / 2, 0);
        m_unevenCaseTwins.resize(m_caseTwins.size(), 0);
    }
    const uint64_t bit = uint64_t(1) << (m_count & 63);
    // Sorted by form and then length, twins are neighbours, so comparing adjacent pairs is enough:
    // lengths 4, 4, 5 under one form set both bits.
    for (size_t k = 1; k < lowers.size(); ++k) {
        if (lowers[k].first == lowers[k - 1].first) {
            m_caseTwins[size_t(m_count) >> 6] |= bit;
            if (lowers[k].second != lowers[k - 1].second)
                m_unevenCaseTwins[size_t(m_count) >> 6] |= bit;
        }
    }
    ++m_count;
}

void TMXWordIndex::finish()
{
    // Counting sort of the entries by word; texts stay ascending within a word.
    m_firstText.assign(m_words.size() + 1, 0);
    // Counting one slot to the right makes the running sum yield starts: counts 2, 0, 3 become 0,
    // 2, 2, 5, so word 2 owns m_texts[2] to m_texts[4].
    for (const auto &[word, text] : m_entries)
        ++m_firstText[word + 1];
    std::partial_sum(m_firstText.begin(), m_firstText.end(), m_firstText.begin());
    m_texts.resize(m_entries.size());
    std::vector<uint32_t> next(m_firstText.begin(), m_firstText.end() - 1);
    for (const auto &[word, text] : m_entries)
        m_texts[next[word]++] = text;
    m_entries = {};
    m_idOfLower = {};
    m_lowerOfWord.shrink_to_fit();
    for (std::vector<uint64_t> *bits : {&m_caseTwins, &m_unevenCaseTwins}) {
        // Rounds up to whole 64-bit words: 65 texts keep two.
        bits->resize((size_t(m_count) + 63) / 64);
        bits->shrink_to_fit();
    }
}

const std::vector<uint32_t> *TMXWordIndex::wordsFoldedAs(QStringView word, TextCompare::Options options) const
{
    // The table for these options is filled once, from the words known at that moment; a word
    // added later would be absent from it.
    auto [it, added] = m_wordsOfFold.try_emplace(options);
    std::unordered_map<std::u16string, std::vector<uint32_t>> &byFold = it->second;
    if (added) {
        for (uint32_t id = 0; id < m_words.size(); ++id)
            byFold[ownedKey(TextCompare::folded(QStringView(m_words[id].data(), qsizetype(m_words[id].size())), options))]
                .push_back(id);
    }
    const auto found = byFold.find(ownedKey(TextCompare::folded(word, options)));
    return found == byFold.end() ? nullptr : &found->second;
}

void TMXWordIndex::forEachMatch(QStringView word, TextCompare::Options options, qsizetype minimumLength,
                                const std::function<void(uint32_t, uint32_t)> &found) const
{
    const auto each = [&](uint32_t id) {
        // The minimum is tested on the indexed word, not on the one searched for.
        if (!TextMunger::meetsMinimumWordLength(QStringView(m_words[id].data(), qsizetype(m_words[id].size())), minimumLength))
            return;
        for (uint32_t k = m_firstText[id]; k < m_firstText[id + 1]; ++k)
            found(m_texts[k], id);
    };
    // Exact needs no folding: the id map answers directly, with at most one word.
    if (options == TextCompare::Exact) {
        if (const auto it = m_idOfWord.find(keyOf(word)); it != m_idOfWord.end())
            each(it->second);
        return;
    }
    if (const std::vector<uint32_t> *ids = wordsFoldedAs(word, options))
        std::for_each(ids->begin(), ids->end(), each);
}

qsizetype TMXWordIndex::memoryBytes() const
{
    // An estimate: the node layout is assumed, and m_entries and m_idOfLower, which finish
    // empties, are left out.
    constexpr size_t perHashEntry = sizeof(void *) * 2 + sizeof(Key) + sizeof(uint32_t); // node and bucket
    size_t bytes = m_idOfWord.size() * perHashEntry + m_words.capacity() * sizeof(Key)
        + (m_firstText.capacity() + m_texts.capacity() + m_lowerOfWord.capacity()) * sizeof(uint32_t)
        + (m_caseTwins.capacity() + m_unevenCaseTwins.capacity()) * sizeof(uint64_t);
    for (const std::u16string &word : m_copiedWords)
        bytes += sizeof(word) + word.capacity() * sizeof(char16_t);
    for (const auto &[options, byFold] : m_wordsOfFold) {
        for (const auto &[fold, ids] : byFold)
            bytes += perHashEntry + fold.capacity() * sizeof(char16_t) + ids.capacity() * sizeof(uint32_t);
    }
    return qsizetype(bytes);
}
