#pragma once

#include <widgets/widgets_export.h>

#include <foundation/TextRange.h>

#include <QList>
#include <QStyledItemDelegate>

/*
 * Shows a table cell's text wrapped, as the editor's tables do, with its markup as tag tokens
 * (SegmentTokens, tags guessed from the text), and the ranges `marksIn` gives black on yellow.
 * Editing in place works on the text itself.
 */
class TARVEL_WIDGETS_EXPORT SegmentTokenDelegate : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SegmentTokenDelegate)
public:
    explicit SegmentTokenDelegate(QObject *parent = nullptr);
    ~SegmentTokenDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    // The ranges of a cell's text to mark; none here.
    virtual QList<TextRange> marksIn(const QString &text) const;
};
