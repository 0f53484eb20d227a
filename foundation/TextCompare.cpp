/*
 * Searches and compares text by folding the term once and walking the text one character at a
 * time, so results are positions in the original text. Exact searches use Qt's own string
 * operations instead. Otherwise `findFirst` picks the places where a match could begin and
 * `matchEnd` checks each one; whole-text and prefix tests call `matchEnd` directly at 0. Most of
 * the free functions just build a `Searcher` for one call.
 */
#include "TextCompare.h"

#include "TextFolding_p.h"

#include <cstring>

namespace TextCompare {
namespace {

using TextFolding::Fold;
using TextFolding::Kind;

constexpr auto anyEnd = [](qsizetype) { return true; };

} // namespace

// The folded units of one character of a text, from the tables or, rarely, computed.
struct Searcher::CharacterFold
{
    const char16_t *units = nullptr;
    qsizetype length = 0;
    qsizetype width = 1; // code units the character takes in the text
    QString computed;

    // `units` points into a shared table or into `computed`, so it holds only until the next load.
    // The `Surrogate` and `TooLong` marks are both greater than `MaxUnits`, so one length test
    // sends both to the computed path.
    void load(QStringView text, qsizetype i, Kind kind)
    {
        const Fold &fold = TextFolding::foldOf(text[i].unicode(), kind);
        if (Q_LIKELY(fold.length <= Fold::MaxUnits)) {
            units = fold.units;
            length = fold.length;
            width = 1;
            return;
        }
        // The fold is appended, so the previous character's must go first.
        computed.clear();
        width = TextFolding::appendFoldOfCharacterAt(text, i, kind, computed);
        units = reinterpret_cast<const char16_t *>(computed.utf16());
        length = computed.size();
    }
};

Searcher::Searcher(QStringView term, Options options)
    : m_term(term.toString())
    , m_options(options)
    , m_kind(uint8_t(TextFolding::kindFor(options)))
{
    if (options == Exact) {
        m_folded = m_term;
        return;
    }
    m_folded = TextFolding::foldString(term, Kind(m_kind));
    if (m_folded.isEmpty())
        return;
    const char16_t first = m_folded.at(0).unicode();
    // One bit per ASCII character. For a term folded to "kit", «K» (75) sets bit 11 of word 1 and
    // «k» (107) sets bit 43 of it.
    for (char16_t c = 0; c < 128; ++c) {
        const Fold &fold = TextFolding::foldOf(c, Kind(m_kind));
        if (fold.length > 0 && fold.units[0] == first)
            m_asciiStarts[c >> 6] |= uint64_t(1) << (c & 63);
    }
}

// The end of the match of the whole folded term that starts at `start`, or -1. A match ends
// on a character boundary and takes in the dropped marks that follow it.
qsizetype Searcher::matchEnd(QStringView text, qsizetype start, CharacterFold &c) const
{
    const auto *term = reinterpret_cast<const char16_t *>(m_folded.utf16());
    const qsizetype termLength = m_folded.size();
    const Kind kind = Kind(m_kind);
    qsizetype i = start;
    qsizetype k = 0;
    while (k < termLength) {
        if (i >= text.size())
            return -1;
        c.load(text, i, kind);
        if (c.length == 0 && k == 0)
            return -1; // a match never starts on a dropped mark
        // A character's fold must fit as a whole: the term "s" does not match «ß», whose fold "ss"
        // is longer. The length test comes first, so the comparison cannot read past the term.
        // Dropped marks inside a match have length 0 and pass.
        if (k + c.length > termLength
            || std::memcmp(c.units, term + k, size_t(c.length) * sizeof(char16_t)) != 0)
            return -1;
        k += c.length;
        i += c.width;
    }
    while (i < text.size()) {
        c.load(text, i, kind);
        if (c.length != 0)
            break;
        i += c.width;
    }
    return i;
}

// The first match starting at or after `from` that `accept` takes by its end.
template<typename Accept>
TextRange Searcher::findFirst(QStringView text, qsizetype from, Accept accept) const
{
    if (m_folded.isEmpty())
        return {};
    const char16_t *units = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype size = text.size();
    const char16_t first = m_folded.at(0).unicode();
    const Kind kind = Kind(m_kind);
    CharacterFold c;
    // No step in the loop header: a character may take one or two code units.
    for (qsizetype i = qMax<qsizetype>(from, 0); i < size;) {
        const char16_t u = units[i];
        if (u < 128) {
            // Most text is ASCII: one bit test tells whether a match can begin here.
            if (!(m_asciiStarts[u >> 6] & (uint64_t(1) << (u & 63)))) {
                ++i;
                continue;
            }
        } else {
            c.load(text, i, kind);
            if (c.length == 0 || c.units[0] != first) {
                i += c.width;
                continue;
            }
        }
        const qsizetype end = matchEnd(text, i, c);
        if (end >= 0 && accept(end))
            return {i, end - i};
        // Advances one character, not one match, so overlapping candidates are tried too. The
        // width is worked out again because `c` was not loaded for ASCII and `matchEnd` has since
        // reused it.
        i += (QChar::isHighSurrogate(u) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) ? 2 : 1;
    }
    return {};
}

TextRange Searcher::find(QStringView text, qsizetype from) const
{
    // `m_folded` equals the term in exact mode, so this covers an empty term there too.
    if (m_folded.isEmpty() || from >= text.size())
        return {};
    if (m_options == Exact) {
        const qsizetype at = text.indexOf(m_term, qMax<qsizetype>(from, 0));
        return at < 0 ? TextRange{} : TextRange{at, m_term.size()};
    }
    return findFirst(text, from, anyEnd);
}

QList<TextRange> Searcher::findAll(QStringView text) const
{
    QList<TextRange> ranges;
    // A found match takes at least one code unit, so each round moves on. Matches do not overlap:
    // "aa" in "aaa" gives only the range at 0.
    for (TextRange r = find(text, 0); r.isFound(); r = find(text, r.end()))
        ranges.append(r);
    return ranges;
}

bool Searcher::equals(QStringView text) const
{
    if (m_options == Exact)
        return text == m_term;
    // A term without folded units equals just those texts that also fold to nothing, such as a
    // lone combining mark when diacritics are ignored.
    if (m_folded.isEmpty())
        return TextFolding::foldString(text, Kind(m_kind)).isEmpty();
    CharacterFold c;
    return matchEnd(text, 0, c) == text.size();
}

bool Searcher::isPrefixOf(QStringView text) const
{
    if (m_options == Exact)
        return text.startsWith(m_term);
    // An empty prefix fits every text, although `find` never finds an empty term.
    if (m_folded.isEmpty())
        return true;
    CharacterFold c;
    return matchEnd(text, 0, c) >= 0;
}

bool Searcher::isSuffixOf(QStringView text) const
{
    if (m_options == Exact)
        return text.endsWith(m_term);
    if (m_folded.isEmpty())
        return true;
    const qsizetype end = text.size();
    // The start cannot be computed from the term's length, since folding changes lengths, so
    // candidates are tried from the front. For "a" in "aba", the match ending at 1 is refused and
    // the one ending at 3 is taken.
    return findFirst(text, 0, [end](qsizetype matchEnd) { return matchEnd == end; }).isFound();
}

TextRange find(QStringView text, QStringView term, Options options, qsizetype from)
{
    return Searcher(term, options).find(text, from);
}

QList<TextRange> findAll(QStringView text, QStringView term, Options options)
{
    return Searcher(term, options).findAll(text);
}

bool contains(QStringView text, QStringView term, Options options)
{
    return find(text, term, options).isFound();
}

bool equals(QStringView a, QStringView b, Options options)
{
    return Searcher(b, options).equals(a);
}

bool hasPrefix(QStringView text, QStringView prefix, Options options)
{
    return Searcher(prefix, options).isPrefixOf(text);
}

bool hasSuffix(QStringView text, QStringView suffix, Options options)
{
    return Searcher(suffix, options).isSuffixOf(text);
}

QString folded(QStringView text, Options options)
{
    return options == Exact ? text.toString() : TextFolding::foldString(text, TextFolding::kindFor(options));
}

bool wildcardMatches(QStringView text, QStringView pattern)
{
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        // The star is tested before the literal, so a `*` in the text cannot use up the pattern's
        // star as a plain character.
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == text[t])) {
            ++t;
            ++p;
        } else if (starP >= 0) {
            // The last star takes one more code unit and the rest of the pattern starts over. With
            // "*b" on "abcb", the first «b» uses up the pattern too early; the star then grows
            // until the last «b» matches.
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // Stars left over match an empty run, so "*" matches an empty text.
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

} // namespace TextCompare
