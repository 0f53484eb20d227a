#include "TarvelTextView.h"

#include <lookup/StyledString.h>

#include <QMimeData>
#include <QTextCursor>

TarvelTextView::TarvelTextView(QWidget *parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setAcceptRichText(false);
    // Files dropped here go to the panel.
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
}

TarvelTextView::~TarvelTextView() = default;

void TarvelTextView::setStyledString(const StyledString &text)
{
    setPlainText(text.text());
    QTextCursor cursor(document());
    for (const QTextLayout::FormatRange &run : text.formats()) {
        cursor.setPosition(run.start);
        cursor.setPosition(run.start + run.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(run.format);
    }
}

QString TarvelTextView::selectedPlainText() const
{
    // The selected characters as they are (no-break spaces stay); only the document's own
    // paragraph and line separators become line breaks.
    QString text = textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

QMimeData *TarvelTextView::createMimeDataFromSelection() const
{
    auto *data = new QMimeData;
    data->setText(selectedPlainText());
    return data;
}
