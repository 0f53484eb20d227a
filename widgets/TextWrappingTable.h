#pragma once

#include <widgets/TextWrappingTableRowHeightCalculator.h>
#include <widgets/widgets_export.h>

#include <QTableView>
#include <QTimer>

#include <memory>
#include <vector>

/*
 * A table view whose rows take the height of their tallest wrapped cell. Heights are cached
 * per row and measured by a TextWrappingTableRowHeightCalculator in the background: the rows
 * in view first, then the whole table in batches. A row without a measured height shows at
 * the base height, which is also the vertical header's default section size, so only rows
 * measured taller or shorter cost the header anything.
 *
 * Changes of the model, the fonts, the word-wrap setting or a column's width start a new
 * generation: heights measured for an older one are dropped on arrival, and all rows are
 * measured again shortly after the last change. Until then rows keep the heights they had.
 */
class TARVEL_WIDGETS_EXPORT TextWrappingTable final : public QTableView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextWrappingTable)
public:
    using RowValues = TextWrappingTableRowHeightCalculator::RowValues;
    using RowHeight = TextWrappingTableRowHeightCalculator::RowHeight;

    explicit TextWrappingTable(QWidget *parent = nullptr);
    ~TextWrappingTable() override;

    // "org.tarvel.TextWrappingTable.RowHeightChange"
    static QString rowHeightChangeNotificationName();
    // Asks every text-wrapping table to measure all its rows again.
    static void postRowHeightChangeNotification();

    void setModel(QAbstractItemModel *model) override;

    // The height a row is shown at: its cached height, or the base height while it has none.
    qreal variableHeightOfRow(int row);
    using QTableView::rowHeight;
    // The base height: the configured row height or one line of the table's font, the taller.
    qreal rowHeight() const;
    qreal configuredRowHeight() const { return m_configuredRowHeight; }
    void setConfiguredRowHeight(qreal height);

    // Columns wrap when the table wraps words, except those set to truncate.
    bool columnTruncates(int column) const;
    void setColumnTruncates(int column, bool truncates);
    bool useVariableRowHeights() const;

    int realNumberOfRows() const;
    QVariant objectValueOfRow(int row, int column) const;
    QList<RowValues> objectValuesOfRows(const QList<int> &rows) const;
    TextWrappingTableRowHeightCalculator::MeasuringContext measuringContext() const;

    // Measures the rows in view, then all rows.
    void recalculateHeightsForRows();
    // Takes a batch of measured heights; a batch of an older generation is dropped.
    void setRowHeights(quint32 generation, const QList<RowHeight> &heights);

    qreal cachedHeightOfRow(int row) const;
    void setCachedHeight(qreal height, int row);
    void clearCachedHeightOfRows();
    // Whether the row's cached height was measured for the current generation.
    bool hasCurrentHeightOfRow(int row) const;
    quint32 generation() const { return m_generation; }

    TextWrappingTableRowHeightCalculator *rowHeightCalculator() const { return m_rowHeightCalculator.get(); }

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct CachedHeight
    {
        float height = 0;
        quint32 generation = 0;
    };

    static QList<TextWrappingTable *> &liveTables();
    void connectModel(QAbstractItemModel *model);
    void contentChanged();
    void layoutInputChanged();
    void rowsChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void scheduleRecalculation();
    void measureVisibleRows();
    QList<int> visibleRows() const;
    int textMargin() const;
    qreal verticalPadding() const;
    void applyBaseHeight();
    void applyHeightToHeader(int row);

    std::unique_ptr<TextWrappingTableRowHeightCalculator> m_rowHeightCalculator;
    std::vector<CachedHeight> m_cachedRowHeights;
    QSet<int> m_rowsChangedWhileMeasuring;
    QSet<int> m_truncatingColumns;
    QTimer m_updateRowHeightsTimer;
    QList<QMetaObject::Connection> m_modelConnections;
    qreal m_configuredRowHeight = 0;
    quint32 m_generation = 1;
};
