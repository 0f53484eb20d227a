#include "TarvelTextView.h"

#include <lookup/StyledString.h>
#include <widgets/SegmentTokenPainter.h>
#include <widgets/SegmentTokens.h>

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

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
    SegmentTokenPainter::installOn(document());
    QTextCursor cursor(document());
    for (const QTextLayout::FormatRange &run : text.formats()) {
        cursor.setPosition(run.start);
        cursor.setPosition(run.start + run.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(run.format);
    }
    // Token labels become tokens from the end, so that the runs before keep their places.
    const QList<TextRange> tokens = SegmentTokens::tokenRanges(text);
    cursor.beginEditBlock();
    for (auto token = tokens.crbegin(); token != tokens.crend(); ++token) {
        QTextCharFormat format = text.formatAt(token->location);
        const QString markup = format.stringProperty(SegmentTokens::MarkupProperty);
        cursor.setPosition(int(token->location));
        cursor.setPosition(int(token->end()), QTextCursor::KeepAnchor);
        cursor.insertText(QString(QChar(0xFFFC)),
                          SegmentTokens::tokenFormat(TMXSegmentText::withUnknownTags(markup), format));
    }
    cursor.endEditBlock();
}

QString TarvelTextView::selectedPlainText() const
{
    // The selected characters as they are (no-break spaces stay), tokens as their markup; only
    // the document's own paragraph and line separators become line breaks.
    const QTextCursor cursor = textCursor();
    QString text = SegmentTokens::segment(document(), cursor.selectionStart(), cursor.selectionEnd()).text();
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
