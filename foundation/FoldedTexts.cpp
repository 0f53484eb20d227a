#include "FoldedTexts.h"

#include "TextFolding_p.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
constexpr size_t kNotFound = size_t(-1);

void setBit(std::vector<uint64_t> &bits, size_t at)
{
    if ((at >> 6) >= bits.size())
        bits.resize((at >> 6) + 1 + bits.size() / 2, 0);
    bits[at >> 6] |= uint64_t(1) << (at & 63);
}

bool bitAt(const std::vector<uint64_t> &bits, size_t at)
{
    return bits[at >> 6] >> (at & 63) & 1;
}

// Where `needle` (n >= 1 units) first begins in haystack[from, size), or kNotFound. Blocks of
// starts are sifted by comparing their first and last units at once; survivors are compared
// in full.
template<typename Unit>
size_t find(const Unit *haystack, size_t size, size_t from, const Unit *needle, size_t n)
{
    if (n > size || from > size - n)
        return kNotFound;
    const size_t last = size - n; // the last place a match may begin
    size_t i = from;
    const auto matchesAt = [&](size_t k) {
        return n <= 2 || std::memcmp(haystack + k + 1, needle + 1, (n - 2) * sizeof(Unit)) == 0;
    };
#if defined(__SSE2__)
    constexpr size_t lanes = 16 / sizeof(Unit);
    const __m128i first = sizeof(Unit) == 1 ? _mm_set1_epi8(char(needle[0])) : _mm_set1_epi16(short(needle[0]));
    const __m128i lastUnit = sizeof(Unit) == 1 ? _mm_set1_epi8(char(needle[n - 1])) : _mm_set1_epi16(short(needle[n - 1]));
    for (; i + lanes - 1 <= last; i += lanes) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(haystack + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(haystack + i + n - 1));
        const __m128i both = sizeof(Unit) == 1 ? _mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, lastUnit))
                                               : _mm_and_si128(_mm_cmpeq_epi16(a, first), _mm_cmpeq_epi16(b, lastUnit));
        unsigned mask = unsigned(_mm_movemask_epi8(both));
        while (mask) {
            const unsigned bit = unsigned(__builtin_ctz(mask));
            const size_t k = i + bit / sizeof(Unit);
            if (matchesAt(k))
                return k;
            mask &= ~((sizeof(Unit) == 1 ? 1u : 3u) << bit);
        }
    }
#endif
    for (; i <= last; ++i) {
        if (haystack[i] == needle[0] && haystack[i + n - 1] == needle[n - 1] && matchesAt(i))
            return i;
    }
    return kNotFound;
}
} // namespace

// Texts one after the other, each followed by a 0 unit so that no match of a term without one
// runs from a text into the next.
template<typename Unit>
struct FoldedTexts::Storage
{
    std::vector<Unit> units;
    std::vector<uint64_t> starts;      // a bit per unit: the fold of a character starts here
    std::vector<uint32_t> textStarts;  // where each text held here begins, ascending
    std::vector<uint32_t> textNumbers; // and its number among all texts

    void add(qsizetype number, const std::vector<char16_t> &fold, const std::vector<uint8_t> &foldStarts,
             bool everyUnitStarts)
    {
        const size_t at = units.size();
        if (at + fold.size() + 1 > UINT32_MAX)
            throw std::length_error("folded texts over 4 G code units");
        textStarts.push_back(uint32_t(at));
        textNumbers.push_back(uint32_t(number));
        if (units.capacity() < at + fold.size() + 1)
            units.reserve(std::max(units.capacity() * 2, size_t(1) << 16));
        for (const char16_t u : fold)
            units.push_back(Unit(u));
        units.push_back(Unit(0));
        starts.resize((units.size() + 63) / 64, 0);
        if (everyUnitStarts) {
            setStarts(at, fold.size());
        } else {
            for (size_t k = 0; k < fold.size(); ++k)
                if (foldStarts[k])
                    starts[(at + k) >> 6] |= uint64_t(1) << ((at + k) & 63);
        }
    }

    void setStarts(size_t at, size_t count)
    {
        for (; count > 0 && (at & 63) != 0; ++at, --count)
            starts[at >> 6] |= uint64_t(1) << (at & 63);
        for (; count >= 64; at += 64, count -= 64)
            starts[at >> 6] = ~uint64_t(0);
        for (; count > 0; ++at, --count)
            starts[at >> 6] |= uint64_t(1) << (at & 63);
    }

    // A match begins on a character and ends where one ends; exact matches take any units.
    bool isMatchAt(size_t at, size_t length, size_t textEnd, bool anyUnits) const
    {
        if (at + length > textEnd)
            return false;
        return anyUnits || (bitAt(starts, at) && (at + length == textEnd || bitAt(starts, at + length)));
    }

    void forEachContaining(const std::vector<Unit> &term, bool exact, const std::vector<uint64_t> &keepsPlaces,
                           const Found &found) const
    {
        size_t text = 0; // the text the scan is in
        for (size_t from = 0;;) {
            const size_t at = find(units.data(), units.size(), from, term.data(), term.size());
            if (at == kNotFound)
                return;
            // Hits come in order: the text is found by galloping forward from the last one.
            size_t step = 1;
            while (text + step < textStarts.size() && textStarts[text + step] <= at)
                step *= 2;
            const auto end = textStarts.begin() + qsizetype(std::min(text + step, textStarts.size()));
            text = size_t(std::upper_bound(textStarts.begin() + qsizetype(text), end, uint32_t(at)) - textStarts.begin()) - 1;
            const size_t textEnd = (text + 1 < textStarts.size() ? textStarts[text + 1] : units.size()) - 1;
            // Every unit of a text that keeps its places starts a character.
            if (isMatchAt(at, term.size(), textEnd, exact || bitAt(keepsPlaces, textNumbers[text]))) {
                found(qsizetype(textNumbers[text]), qsizetype(at - textStarts[text]));
                from = textEnd + 1; // one match is enough: on to the next text
            } else {
                from = at + 1;
            }
        }
    }

    void squeeze()
    {
        units.shrink_to_fit();
        starts.shrink_to_fit();
        textStarts.shrink_to_fit();
        textNumbers.shrink_to_fit();
    }

    qsizetype memoryBytes() const
    {
        return qsizetype(units.capacity() * sizeof(Unit) + starts.capacity() * sizeof(uint64_t)
                         + (textStarts.capacity() + textNumbers.capacity()) * sizeof(uint32_t));
    }
};

FoldedTexts::FoldedTexts(TextCompare::Options options)
    : m_options(options)
    , m_narrow(std::make_unique<Storage<char>>())
    , m_wide(std::make_unique<Storage<char16_t>>())
{
}

FoldedTexts::~FoldedTexts() = default;
FoldedTexts::FoldedTexts(FoldedTexts &&) noexcept = default;
FoldedTexts &FoldedTexts::operator=(FoldedTexts &&) noexcept = default;

// Folds `text` into the scratch buffer, with a start mark per folded unit.
void FoldedTexts::foldIntoScratch(QStringView text)
{
    m_scratch.clear();
    m_scratchStarts.clear();
    const auto *units = reinterpret_cast<const char16_t *>(text.utf16());
    if (m_options == TextCompare::Exact) {
        m_scratch.assign(units, units + text.size());
        m_scratchStarts.assign(m_scratch.size(), 1);
        return;
    }
    const TextFolding::Kind kind = TextFolding::kindFor(m_options);
    const TextFolding::Page &latin1 = *TextFolding::pageOf(0, kind); // the page of U+0000 to U+00FF
    QString rare; // a character whose fold the tables do not hold
    for (qsizetype i = 0; i < text.size();) {
        if (units[i] < 0x100 && latin1[units[i]].length == 1) { // the usual case, in a tight loop
            m_scratch.push_back(latin1[units[i]].units[0]);
            m_scratchStarts.push_back(1);
            ++i;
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
        }
        for (qsizetype k = 0; k < length; ++k) { // a dropped mark starts nothing
            m_scratch.push_back(folded[k]);
            m_scratchStarts.push_back(k == 0);
        }
        i += width;
    }
}

void FoldedTexts::append(QStringView text)
{
    foldIntoScratch(text);
    const bool samePlaces = m_scratch.size() == size_t(text.size())
        && std::all_of(m_scratchStarts.begin(), m_scratchStarts.end(), [](uint8_t s) { return s != 0; });
    if (samePlaces)
        setBit(m_keepsPlaces, size_t(m_count));
    else if ((size_t(m_count) >> 6) >= m_keepsPlaces.size())
        m_keepsPlaces.resize((size_t(m_count) >> 6) + 1 + m_keepsPlaces.size() / 2, 0);
    const bool narrow = std::all_of(m_scratch.begin(), m_scratch.end(), [](char16_t u) { return u < 0x100; });
    if (narrow)
        m_narrow->add(m_count, m_scratch, m_scratchStarts, samePlaces);
    else
        m_wide->add(m_count, m_scratch, m_scratchStarts, samePlaces);
    ++m_count;
}

void FoldedTexts::forEachContaining(QStringView term, const Found &found) const
{
    const QString folded = TextCompare::folded(term, m_options);
    if (folded.isEmpty())
        return;
    const bool exact = m_options == TextCompare::Exact;
    const std::vector<char16_t> wideTerm(folded.utf16(), folded.utf16() + folded.size());
    if (std::all_of(wideTerm.begin(), wideTerm.end(), [](char16_t u) { return u < 0x100; }))
        m_narrow->forEachContaining(std::vector<char>(wideTerm.begin(), wideTerm.end()), exact, m_keepsPlaces, found);
    m_wide->forEachContaining(wideTerm, exact, m_keepsPlaces, found);
}

QList<qsizetype> FoldedTexts::containing(QStringView term) const
{
    QList<qsizetype> found;
    forEachContaining(term, [&found](qsizetype text, qsizetype) { found.append(text); });
    std::sort(found.begin(), found.end());
    return found;
}

void FoldedTexts::squeeze()
{
    m_narrow->squeeze();
    m_wide->squeeze();
    m_keepsPlaces.resize((size_t(m_count) + 63) / 64);
    m_keepsPlaces.shrink_to_fit();
    m_scratch = {};
    m_scratchStarts = {};
}

qsizetype FoldedTexts::memoryBytes() const
{
    return m_narrow->memoryBytes() + m_wide->memoryBytes() + qsizetype(m_keepsPlaces.capacity() * sizeof(uint64_t));
}
