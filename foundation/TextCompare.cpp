#include "TextCompare.h"

#include "TextFolding_p.h"

#include <cstring>

namespace TextCompare {
namespace {

using TextFolding::Fold;
using TextFolding::Kind;

Kind kindOf(Options options)
{
    if (options & DiacriticInsensitive)
        return (options & CaseInsensitive) ? Kind::CaseDiacritic : Kind::Diacritic;
    return Kind::Case;
}

// The folded units of one character of a text, from the tables or, rarely, computed.
struct CharacterFold
{
    const char16_t *units = nullptr;
    qsizetype length = 0;
    qsizetype width = 1; // code units the character takes in the text
    QString computed;

    void load(QStringView text, qsizetype i, Kind kind)
    {
        const Fold &fold = TextFolding::foldOf(text[i].unicode(), kind);
        if (fold.length <= Fold::MaxUnits) {
            units = fold.units;
            length = fold.length;
            width = 1;
            return;
        }
        computed.clear();
        width = TextFolding::appendFoldOfCharacterAt(text, i, kind, computed);
        units = reinterpret_cast<const char16_t *>(computed.utf16());
        length = computed.size();
    }
};

// A term folded once and matched against texts at given positions.
class FoldedMatcher
{
public:
    FoldedMatcher(QStringView term, Kind kind)
        : m_term(TextFolding::foldString(term, kind))
        , m_kind(kind)
    {
    }

    bool isEmpty() const { return m_term.isEmpty(); }

    // The end of the match of the whole term that starts at `start`, or -1. A match ends on a
    // character boundary and takes in the dropped marks that follow it.
    qsizetype matchEnd(QStringView text, qsizetype start, CharacterFold &c) const
    {
        const auto *term = reinterpret_cast<const char16_t *>(m_term.utf16());
        const qsizetype termLength = m_term.size();
        qsizetype i = start;
        qsizetype k = 0;
        while (k < termLength) {
            if (i >= text.size())
                return -1;
            c.load(text, i, m_kind);
            if (c.length == 0 && k == 0)
                return -1; // a match never starts on a dropped mark
            if (k + c.length > termLength
                || std::memcmp(c.units, term + k, size_t(c.length) * sizeof(char16_t)) != 0)
                return -1;
            k += c.length;
            i += c.width;
        }
        while (i < text.size()) {
            c.load(text, i, m_kind);
            if (c.length != 0)
                break;
            i += c.width;
        }
        return i;
    }

    // The first match starting at or after `from`; `accept` may reject a match by its end.
    template<typename Accept>
    TextRange findFirst(QStringView text, qsizetype from, Accept accept) const
    {
        if (m_term.isEmpty())
            return {};
        const char16_t first = m_term.at(0).unicode();
        CharacterFold c;
        for (qsizetype i = qMax<qsizetype>(from, 0); i < text.size();) {
            c.load(text, i, m_kind);
            const qsizetype width = c.width;
            if (c.length != 0 && c.units[0] == first) {
                const qsizetype end = matchEnd(text, i, c);
                if (end >= 0 && accept(end))
                    return {i, end - i};
            }
            i += width;
        }
        return {};
    }

private:
    QString m_term;
    Kind m_kind;
};

constexpr auto anyEnd = [](qsizetype) { return true; };

} // namespace

TextRange find(QStringView text, QStringView term, Options options, qsizetype from)
{
    if (term.isEmpty() || from >= text.size())
        return {};
    if (options == Exact) {
        const qsizetype at = text.indexOf(term, qMax<qsizetype>(from, 0));
        return at < 0 ? TextRange{} : TextRange{at, term.size()};
    }
    return FoldedMatcher(term, kindOf(options)).findFirst(text, from, anyEnd);
}

QList<TextRange> findAll(QStringView text, QStringView term, Options options)
{
    QList<TextRange> ranges;
    if (term.isEmpty())
        return ranges;
    if (options == Exact) {
        for (qsizetype at = text.indexOf(term); at >= 0; at = text.indexOf(term, at + term.size()))
            ranges.append({at, term.size()});
        return ranges;
    }
    const FoldedMatcher matcher(term, kindOf(options));
    for (TextRange r = matcher.findFirst(text, 0, anyEnd); r.isFound();
         r = matcher.findFirst(text, r.end(), anyEnd))
        ranges.append(r);
    return ranges;
}

bool contains(QStringView text, QStringView term, Options options)
{
    return find(text, term, options).isFound();
}

bool equals(QStringView a, QStringView b, Options options)
{
    if (options == Exact)
        return a == b;
    const FoldedMatcher matcher(b, kindOf(options));
    if (matcher.isEmpty())
        return TextFolding::foldString(a, kindOf(options)).isEmpty();
    CharacterFold c;
    return matcher.matchEnd(a, 0, c) == a.size();
}

bool hasPrefix(QStringView text, QStringView prefix, Options options)
{
    if (options == Exact)
        return text.startsWith(prefix);
    const FoldedMatcher matcher(prefix, kindOf(options));
    if (matcher.isEmpty())
        return true;
    CharacterFold c;
    return matcher.matchEnd(text, 0, c) >= 0;
}

bool hasSuffix(QStringView text, QStringView suffix, Options options)
{
    if (options == Exact)
        return text.endsWith(suffix);
    const FoldedMatcher matcher(suffix, kindOf(options));
    if (matcher.isEmpty())
        return true;
    const qsizetype end = text.size();
    return matcher.findFirst(text, 0, [end](qsizetype matchEnd) { return matchEnd == end; }).isFound();
}

} // namespace TextCompare
