#pragma once

#include <foundation/TextRange.h>
#include <foundation/foundation_export.h>

#include <QList>
#include <QStringView>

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

TARVEL_FOUNDATION_EXPORT TextRange find(QStringView text, QStringView term, Options options, qsizetype from = 0);
// Every occurrence from the start; each search starts where the previous match ended.
TARVEL_FOUNDATION_EXPORT QList<TextRange> findAll(QStringView text, QStringView term, Options options);
TARVEL_FOUNDATION_EXPORT bool contains(QStringView text, QStringView term, Options options);
TARVEL_FOUNDATION_EXPORT bool equals(QStringView a, QStringView b, Options options);
TARVEL_FOUNDATION_EXPORT bool hasPrefix(QStringView text, QStringView prefix, Options options);
TARVEL_FOUNDATION_EXPORT bool hasSuffix(QStringView text, QStringView suffix, Options options);

} // namespace TextCompare
