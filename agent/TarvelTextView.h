#pragma once

#include <agent/agent_export.h>

#include <QTextEdit>

class StyledString;

/*
 * A read-only view of one text of the selected unit, shown with its highlight formats and its
 * markup as tag tokens (the token runs of the styled text, SegmentTokens). Copying puts the
 * selected characters on the clipboard as plain text only, tokens as the markup they stand for:
 * the highlights stay behind, and with nothing selected the clipboard is left as it was.
 */
class TARVEL_AGENT_EXPORT TarvelTextView final : public QTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TarvelTextView)
public:
    explicit TarvelTextView(QWidget *parent = nullptr);
    ~TarvelTextView() override;

    void setStyledString(const StyledString &text);
    // The selection exactly as shown, line breaks as "\n", tokens as their markup.
    QString selectedPlainText() const;

protected:
    QMimeData *createMimeDataFromSelection() const override;
};
