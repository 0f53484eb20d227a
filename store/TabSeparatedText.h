#pragma once

#include <store/store_export.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariantMap>

class TMXModelObject_TU;

/*
 * Tab-separated text as the program writes and reads it: rows end with a line feed, cells are
 * separated by tabs, and a backslash, tab, line feed or carriage return inside a cell is written
 * as \\, \t, \n or \r, so that a segment with a line break or a tab stays in its cell and its
 * row. The clipboard copies, the text export and `tarvel-cli lookup` all use it.
 */
namespace TabSeparatedText {

TARVEL_STORE_EXPORT QString escaped(QStringView cell);
// The reverse of `escaped`; a backslash before any other character, or at the end, stays.
TARVEL_STORE_EXPORT QString unescaped(QStringView cell);
// The rows of a text, each a list of unescaped cells. A row may end with CR LF; an empty last
// line is no row.
TARVEL_STORE_EXPORT QList<QStringList> rows(QStringView text);

// Plain text from another program as rows of cells, taken as they are (not unescaped): a line
// ends at LF, CR, CR LF (one break), VT, FF, NEL, LS or PS; an empty last line is no row.
TARVEL_STORE_EXPORT QList<QStringList> pasteableRows(QStringView text);

// Which texts of units their rows hold, and how.
struct UnitTextOptions
{
    // The texts of every language the units have, under a row of codes, each row on a line.
    bool allVariants = false;
    // Otherwise these, under a row of the two codes when both are asked for and named.
    bool getSourceText = false;
    QString sourceLanguage;
    bool getTargetText = false;
    QString targetLanguage;
    // Off: the rows run together (not in the all-variants form).
    bool addLineBreaks = true;
    // Each text without blanks at either end.
    bool trimWhitespace = false;
};

TARVEL_STORE_EXPORT QString tabDelimitedStringRepresentation(const QList<TMXModelObject_TU *> &units,
                                                             const UnitTextOptions &options);
// A row of language codes, then a row per unit; always a line per row, so that it parses back.
TARVEL_STORE_EXPORT QString tabDelimitedStringRepresentationForAllVariants(const QList<TMXModelObject_TU *> &units,
                                                                           bool trimWhitespace);
// The rows of a text in the all-variants form (a row of language codes, then a row per unit)
// as parsed rows for `UnitOperations::initFromParsedTWB`: a variant per non-empty cell.
TARVEL_STORE_EXPORT QList<QVariantMap> parsedRowsFromTabDelimitedString(const QString &text);

} // namespace TabSeparatedText
