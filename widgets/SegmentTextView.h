#pragma once

#include <widgets/widgets_export.h>

#include <store/TMXSegmentText.h>

#include <QTextEdit>

#include <functional>
#include <optional>

/*
 * The editor's view of one segment: its text to edit with the keyboard, each run of markup one
 * tag token (SegmentTokens) that moves and goes as one character. Copying puts the selection on
 * the clipboard as plain text with its markup; pasting plain text turns the markup in it into
 * tokens (TMXSegmentText::fromMarkup) and leaves the insertion point after it. A token shows its
 * whole markup as its tool tip; a click selects it, a double click edits its markup in the tag
 * editor (a modal dialog unless another editor is set). Text is set in the "editorFontSize"
 * font. Every change the user makes is told by `segmentEdited`, named for undo; the view keeps
 * no undo history of its own, so undo and redo are the window's.
 */
class TARVEL_WIDGETS_EXPORT SegmentTextView final : public QTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SegmentTextView)
public:
    // Asks for the new markup of a tag; none when the edit is cancelled.
    using TagEditor = std::function<std::optional<QString>(QWidget *parent, const QString &markup)>;

    explicit SegmentTextView(QWidget *parent = nullptr);
    ~SegmentTextView() override;

    // Shows `segment`; the user's edits so far are not told again.
    void setSegment(const TMXSegmentText &segment);
    TMXSegmentText segment() const;
    TMXSegmentText selectedSegment() const;

    void setTagEditor(TagEditor editor);
    // Edits the markup of the token at `position`; false when there is none, the view is read-only
    // or nothing changed.
    bool editTagAt(int position);
    // The token under a point of the viewport, or -1.
    int tokenPositionAt(const QPoint &viewportPoint) const;
    // What the tool tip at a character shows: a token's whole markup, else nothing.
    QString toolTipAt(int position) const;

Q_SIGNALS:
    // The user changed the text; `actionName` names the change for undo.
    void segmentEdited(const QString &actionName);

protected:
    bool event(QEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void contentsChanged();
    void keepTextFormat(const QTextCharFormat &format);
    void keepTokensApart(int position, int removed, int added);
    void applyEditorFont();

    TagEditor m_tagEditor;
    QTextCharFormat m_textFormat;
    QString m_pendingActionName;
    bool m_settingSegment = false;
};
