/*
 * Edits one segment in a text document where a run of markup is a single object character and the
 * rest is text in one format. A document change first reaches keepTokensApart, which takes token
 * formats off ordinary characters, then contentsChanged, which reports it under the name in
 * m_pendingActionName or as typing. m_settingSegment silences both while the view itself rewrites
 * the document. Clicks, double clicks and tool tips first turn a point into a token position with
 * tokenPositionAt.
 */
#include "SegmentTextView.h"

#include "SegmentTagEditDialog.h"
#include "SegmentTokens.h"

#include <foundation/Settings.h>

#include <QAbstractTextDocumentLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QToolTip>

SegmentTextView::SegmentTextView(QWidget *parent)
    : QTextEdit(parent)
    , m_tagEditor(&SegmentTagEditDialog::editMarkup)
{
    setAcceptRichText(false);
    setUndoRedoEnabled(false); // undo is the document's, through the model
    applyEditorFont();
    Settings::shared().observe(QStringLiteral("editorFontSize"), this, [this](const QVariant &) {
        applyEditorFont();
        // Reads the content out and sets it again so that it takes the new font. This must follow
        // applyEditorFont, since setSegment takes the font from m_textFormat.
        setSegment(segment());
    });
    connect(document(), &QTextDocument::contentsChange, this, &SegmentTextView::keepTokensApart);
    connect(document(), &QTextDocument::contentsChanged, this, &SegmentTextView::contentsChanged);
    connect(this, &QTextEdit::currentCharFormatChanged, this, &SegmentTextView::keepTextFormat);
}

SegmentTextView::~SegmentTextView() = default;

void SegmentTextView::applyEditorFont()
{
    const QFont font = SegmentTokens::editorFont();
    setFont(font);
    m_textFormat = QTextCharFormat();
    m_textFormat.setFont(font);
}

void SegmentTextView::setSegment(const TMXSegmentText &segment)
{
    m_settingSegment = true;
    SegmentTokens::setSegment(document(), segment, m_textFormat.font());
    m_settingSegment = false;
    // Filling the document may leave the insertion point with a token's format; what is typed next
    // must be text.
    setCurrentCharFormat(m_textFormat);
}

TMXSegmentText SegmentTextView::segment() const
{
    return SegmentTokens::segment(document());
}

TMXSegmentText SegmentTextView::selectedSegment() const
{
    const QTextCursor cursor = textCursor();
    return SegmentTokens::segment(document(), cursor.selectionStart(), cursor.selectionEnd());
}

void SegmentTextView::setTagEditor(TagEditor editor)
{
    m_tagEditor = std::move(editor);
}

void SegmentTextView::contentsChanged()
{
    if (m_settingSegment)
        return;
    const QString name = m_pendingActionName.isEmpty() ? tr("Typing") : m_pendingActionName;
    Q_EMIT segmentEdited(name);
}

// Text typed next to a token would take the token's format and become tokens itself. With a
// selection the format would go onto the selected tokens instead: then `keepTokensApart` mends it.
void SegmentTextView::keepTextFormat(const QTextCharFormat &format)
{
    // Any further signal this call causes ends at the check, since m_textFormat carries no markup.
    if (SegmentTokens::markupOf(format) && !textCursor().hasSelection())
        setCurrentCharFormat(m_textFormat);
}

// Characters that came in with a token's format but are not a token's own are text.
void SegmentTextView::keepTokensApart(int position, int, int added)
{
    if (m_settingSegment || added == 0)
        return;
    QTextCursor cursor(document());
    // characterCount includes the final paragraph separator, which must not be visited. With "abc"
    // it is 4, so end is at most 3 and the last position looked at is 2.
    const int end = std::min(position + added, document()->characterCount() - 1);
    for (int at = position; at < end; ++at) {
        // U+FFFC is the character that stands for an inline object, so it may keep its token
        // format.
        if (document()->characterAt(at) == QChar(0xFFFC))
            continue;
        // A cursor reports the format of the character before it, so reading the character at `at`
        // needs the position after it. Moving back with the anchor kept then selects just that
        // character.
        cursor.setPosition(at + 1);
        if (!SegmentTokens::markupOf(cursor.charFormat()))
            continue;
        cursor.setPosition(at, QTextCursor::KeepAnchor);
        // Without the flag this format change would reach contentsChanged as an edit of its own.
        // It is restored before the user's change is reported.
        const QScopedValueRollback<bool> mending(m_settingSegment, true);
        cursor.setCharFormat(m_textFormat);
    }
}

int SegmentTextView::tokenPositionAt(const QPoint &viewportPoint) const
{
    // Adding the scroll offsets turns viewport coordinates into document ones: y 10 in a view
    // scrolled down by 200 is looked up at y 210.
    const QPointF inDocument = viewportPoint + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const int position = document()->documentLayout()->hitTest(inDocument, Qt::ExactHit);
    if (position < 0)
        return -1;
    // The hit is the cursor place nearest the point: the token lies before or after it.
    for (const int candidate : {position, position - 1}) {
        if (!SegmentTokens::tokenAt(document(), candidate))
            continue;
        QTextCursor cursor(document());
        cursor.setPosition(candidate);
        const QRect before = cursorRect(cursor);
        cursor.setPosition(candidate + 1);
        const QRect after = cursorRect(cursor);
        // Being nearest is not enough: x must lie between the cursor places on both sides of the
        // token. Taking min and max keeps the test valid in right-to-left text, where the place
        // after lies to the left.
        if (viewportPoint.x() >= std::min(before.left(), after.left()) && viewportPoint.x() <= std::max(before.left(), after.left()))
            return candidate;
    }
    return -1;
}

QString SegmentTextView::toolTipAt(int position) const
{
    const std::optional<TMXSegmentText> markup = SegmentTokens::tokenAt(document(), position);
    return markup ? markup->text() : QString();
}

bool SegmentTextView::editTagAt(int position)
{
    const std::optional<TMXSegmentText> markup = SegmentTokens::tokenAt(document(), position);
    if (!markup || !m_tagEditor || isReadOnly())
        return false;
    const std::optional<QString> edited = m_tagEditor(this, markup->text());
    // Confirming unchanged markup leaves the document alone, so no edit is reported.
    if (!edited || *edited == markup->text())
        return false;
    // The name must be set before the replacement, because contentsChanged reads it while
    // replaceToken runs, and cleared afterwards so that the next keystroke is not reported as a
    // tag edit.
    m_pendingActionName = tr("Edit Tag");
    SegmentTokens::replaceToken(document(), position, TMXSegmentText::fromMarkup(*edited));
    m_pendingActionName.clear();
    return true;
}

bool SegmentTextView::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Undo and redo go to the window's commands, which undo through the model.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
            // An ignored override lets the key go on as a window shortcut; accepting it would
            // bring it back here as an ordinary key press.
            event->ignore();
            return false;
        }
    }
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        // The event's position is relative to the whole widget, while tokenPositionAt expects
        // viewport coordinates. The markup found is escaped below, or the tool tip could take it
        // for rich text and hide the tag.
        const int token = tokenPositionAt(viewport()->mapFrom(this, help->pos()));
        if (token >= 0)
            QToolTip::showText(help->globalPos(), toolTipAt(token).toHtmlEscaped(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QTextEdit::event(event);
}

QMimeData *SegmentTextView::createMimeDataFromSelection() const
{
    auto *data = new QMimeData;
    data->setText(selectedSegment().text());
    return data;
}

bool SegmentTextView::canInsertFromMimeData(const QMimeData *source) const
{
    return source && source->hasText();
}

void SegmentTextView::insertFromMimeData(const QMimeData *source)
{
    if (!canInsertFromMimeData(source) || isReadOnly())
        return;
    QTextCursor cursor = textCursor();
    m_pendingActionName = tr("Paste");
    // The edit block joins removal and insertion into one change, so the paste is reported once,
    // when the block ends and the name is still set.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    cursor.setCharFormat(m_textFormat);
    SegmentTokens::insertSegment(cursor, TMXSegmentText::fromMarkup(source->text()));
    cursor.endEditBlock();
    m_pendingActionName.clear();
    // textCursor() returned a copy, so the view's own cursor has to be moved explicitly.
    setTextCursor(cursor);
    setCurrentCharFormat(m_textFormat);
}

void SegmentTextView::mousePressEvent(QMouseEvent *event)
{
    const int token = event->button() == Qt::LeftButton ? tokenPositionAt(event->position().toPoint()) : -1;
    if (token < 0) {
        QTextEdit::mousePressEvent(event);
        return;
    }
    QTextCursor cursor(document());
    cursor.setPosition(token);
    // Selects exactly the token's one character. The base class does not see this press, so it
    // cannot move the cursor or start a drag selection.
    cursor.setPosition(token + 1, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    event->accept();
}

void SegmentTextView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int token = event->button() == Qt::LeftButton ? tokenPositionAt(event->position().toPoint()) : -1;
    if (token < 0) {
        QTextEdit::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    editTagAt(token);
}
