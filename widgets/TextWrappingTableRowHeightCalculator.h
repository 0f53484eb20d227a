#pragma once

#include <widgets/widgets_export.h>

#include <QFont>
#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QSet>
#include <QThreadPool>
#include <QTimer>
#include <QVariant>

#include <atomic>
#include <optional>

class TextWrappingTable;

/*
 * Measures the rows of a TextWrappingTable in batches on a background thread. Rows asked for
 * by number are measured first (the table asks for the rows in view), then the rows of a
 * sweep over the whole table, a bounded batch at a time, so that the main thread only ever
 * copies one batch of cell texts per step. The texts, fonts and widths of a batch are copied
 * on the main thread; the worker measures the copies and touches neither widgets nor the
 * model. Heights go back to the table on the main thread, tagged with the table's generation
 * so that the table can drop what was measured for an older state.
 */
class TARVEL_WIDGETS_EXPORT TextWrappingTableRowHeightCalculator final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextWrappingTableRowHeightCalculator)
public:
    // One column as a batch sees it; `width` is the width the text may take.
    struct ColumnAttributes
    {
        QFont font;
        qreal width = 0;
        bool wraps = true;
    };
    // Everything a batch measures with besides the cell values.
    struct MeasuringContext
    {
        QList<ColumnAttributes> columns;
        qreal verticalPadding = 0;
        qreal baseHeight = 0;
    };
    // One entry per column, a null QVariant for a cell without value; no list for a row
    // outside the table.
    using RowValues = std::optional<QVariantList>;
    struct RowHeight
    {
        int row = 0;
        qreal height = 0;
    };

    explicit TextWrappingTableRowHeightCalculator(TextWrappingTable *tableView);
    ~TextWrappingTableRowHeightCalculator() override;

    TextWrappingTable *tableView() const { return m_tableView; }
    // Delay in seconds between a request and the batch it starts.
    double latency() const { return m_latency; }
    void setLatency(double seconds);
    int batchSize() const { return m_batchSize; }
    void setBatchSize(int rows);
    bool isRecalculating() const { return m_isRecalculating; }

    void recalculateHeightForRow(int row);
    void recalculateHeightsForRows(const QList<int> &rows);
    // Queues a sweep over rows 0 to rowCount - 1, after the rows asked for by number.
    void recalculateAllRows(int rowCount);
    // Drops the queued rows and stops the running batch at its next row; it delivers nothing.
    void cancel();

    // The height of one row: its tallest text cell, or the base height when no cell has text.
    static qreal heightOfRow(const RowValues &values, const MeasuringContext &context);

    // Test hooks: rows whose cell values were copied on the main thread, in all and at most
    // in one step.
    qint64 rowsCollected() const { return m_rowsCollected; }
    int largestCollectedBatch() const { return m_largestCollectedBatch; }

private:
    struct Batch
    {
        quint32 generation = 0;
        QList<int> rows;
        QList<RowValues> values;
        MeasuringContext context;
    };
    struct Result
    {
        quint32 generation = 0;
        QList<RowHeight> heights;
        bool complete = false;
    };

    bool hasPendingRows() const;
    void scheduleBatch();
    void calculateRowHeightsTimerFired();
    QList<int> takeBatchRows();
    void calculateRowHeights(const QList<int> &rows);
    void batchFinished();
    static Result measure(const Batch &batch, const std::atomic<bool> *continueRecalculating);

    TextWrappingTable *m_tableView;
    QTimer m_triggerTimer;
    QSet<int> m_rowIndexes;
    QSet<int> m_processedRowIndexes;
    int m_sweepNext = 0;
    int m_sweepEnd = 0;
    bool m_isRecalculating = false;
    std::atomic<bool> m_continueRecalculating{true};
    double m_latency = 0.1;
    int m_batchSize = 200;
    qint64 m_rowsCollected = 0;
    int m_largestCollectedBatch = 0;
    QThreadPool m_pool;
    QFutureWatcher<Result> m_watcher;
};
