/*
 * Fills a document run by run with undo switched off, which also drops the old history; text
 * reaches the document only through the runs that formats() gives.
 */
#include "StyledTextDocument.h"

#include <lookup/StyledString.h>

#include <QTextCursor>
#include <QTextDocument>

void StyledTextDocument::setStyledString(QTextDocument *document, const StyledString &text)
{
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    document->clear();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (const QTextLayout::FormatRange &run : text.formats())
        cursor.insertText(text.text().mid(run.start, run.length), run.format);
    cursor.endEditBlock();
    document->setUndoRedoEnabled(undo);
}
