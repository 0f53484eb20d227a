#pragma once

#include <foundation/TextRange.h>
#include <foundation/foundation_export.h>

#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>

/*
 * Finding and comparing UTF-16 text under compare options.
 *
 * Options are a bit mask: 0 is exact (code units must be equal), `CaseInsensitive` (1) compares
 * the full lower-case of the full upper-case of each character (so «ß» matches «SS»),
 * `DiacriticInsensitive` (128) compares base characters after canonical decomposition (marks
 * dropped). Ranges are in code units of the text searched; a match covers whole characters and
 * may be longer or shorter than the term («e\u0301» for «é», «ß» for «ss»). An empty term, or
 * one that is nothing but dropped marks, is never found.
 */
namespace TextCompare {

enum Option : unsigned {
    Exact = 0,
    CaseInsensitive = 1,
    DiacriticInsensitive = 128,
};
using Options = unsigned;

/*
 * A term prepared for searching many texts under the same options: the term is folded once.
 * A look-up builds one and runs it over every segment.
 */
class TARVEL_FOUNDATION_EXPORT Searcher
{
public:
    Searcher(QStringView term, Options options);

    bool isEmpty() const { return m_folded.isEmpty(); }
    TextRange find(QStringView text, qsizetype from = 0) const;
    QList<TextRange> findAll(QStringView text) const;
    bool equals(QStringView text) const;
    bool isPrefixOf(QStringView text) const;
    bool isSuffixOf(QStringView text) const;

private:
    struct CharacterFold;
    qsizetype matchEnd(QStringView text, qsizetype start, CharacterFold &c) const;
    template<typename Accept>
    TextRange findFirst(QStringView text, qsizetype from, Accept accept) const;

    QString m_term;   // as given, for exact search
    QString m_folded; // folded, for the other options
    Options m_options;
    uint8_t m_kind;
    uint64_t m_asciiStarts[2] = {0, 0}; // ASCII characters that can begin a match
};

TARVEL_FOUNDATION_EXPORT TextRange find(QStringView text, QStringView term, Options options, qsizetype from = 0);
// Every occurrence from the start; each search starts where the previous match ended.
TARVEL_FOUNDATION_EXPORT QList<TextRange> findAll(QStringView text, QStringView term, Options options);
TARVEL_FOUNDATION_EXPORT bool contains(QStringView text, QStringView term, Options options);
TARVEL_FOUNDATION_EXPORT bool equals(QStringView a, QStringView b, Options options);
TARVEL_FOUNDATION_EXPORT bool hasPrefix(QStringView text, QStringView prefix, Options options);
TARVEL_FOUNDATION_EXPORT bool hasSuffix(QStringView text, QStringView suffix, Options options);
// The form two texts equal under the options share, and only they: the text itself when exact.
TARVEL_FOUNDATION_EXPORT QString folded(QStringView text, Options options);
// Whether the whole of `text` matches `pattern`, both folded alike: `*` any run, `?` one code
// unit. Backtracks to the last star only, which is enough for a pattern without classes.
TARVEL_FOUNDATION_EXPORT bool wildcardMatches(QStringView text, QStringView pattern);

} // namespace TextCompare
