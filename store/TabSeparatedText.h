#pragma once

#include <store/store_export.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

/*
 * Tab-separated text as the program writes and reads it: rows end with a line feed, cells are
 * separated by tabs, and a backslash, tab, line feed or carriage return inside a cell is written
 * as \\, \t, \n or \r, so that a segment with a line break or a tab stays in its cell and its
 * row. The clipboard copies, the text export and `tarvel-cli lookup` all use it.
 */
class TARVEL_STORE_EXPORT TabSeparatedText final
{
public:
    TabSeparatedText() = delete;

    static QString escaped(QStringView cell);
    // The reverse of `escaped`; a backslash before any other character, or at the end, stays.
    static QString unescaped(QStringView cell);
    // The rows of a text, each a list of unescaped cells. A row may end with CR LF; an empty
    // last line is no row.
    static QList<QStringList> rows(QStringView text);
};
