/*
 * Queues row requests and works them off one batch at a time. Requests gather in m_rowIndexes or
 * in the sweep range from m_sweepNext to m_sweepEnd; the single-shot timer turns them into a
 * batch, measure works through it on the pool's one thread, and batchFinished passes on the
 * heights and restarts the timer while rows are pending. m_isRecalculating stays set from the
 * start of a batch until batchFinished, so no second batch starts in between. The worker reads
 * m_continueRecalculating through a pointer, which is why that flag is atomic.
 */
#include "TextWrappingTableRowHeightCalculator.h"

#include <widgets/SegmentTokens.h>
#include <widgets/TextWrappingTable.h>

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

constexpr qreal kLayoutHeightLimit = 10000.0;
constexpr qreal kSmallestTextHeight = 2.0;
// A sweep step looks at no more than this many rows per batch row before it yields.
constexpr int kSweepScanFactor = 8;

qreal wrappedTextHeight(const QString &text, const QFont &font, qreal width)
{
    // The item delegate shows a line break as a line separator and markup as tokens; measure what it shows.
    QString shown = SegmentTokens::cellText(text);
    shown.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(shown, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal height = 0;
    layout.beginLayout();
    // Each line starts where the one before ended, so three lines of 15 give 45. Reaching the
    // limit ends the loop, which spares laying out a very long text to its end.
    for (QTextLine line = layout.createLine(); line.isValid() && height < kLayoutHeightLimit;
         line = layout.createLine()) {
        // The width decides how much text the line takes, so it is set before the height is read.
        line.setLineWidth(std::max<qreal>(width, 1.0));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return std::min(height, kLayoutHeightLimit);
}

qreal cellHeight(const QVariant &value, const TextWrappingTableRowHeightCalculator::ColumnAttributes &column)
{
    // Values of other types, numbers included, add no height, so a row holding nothing else falls
    // back to the base height.
    if (value.typeId() != QMetaType::QString)
        return 0;
    const QString text = value.toString();
    if (text.isEmpty())
        return 0;
    return column.wraps ? wrappedTextHeight(text, column.font, column.width) : QFontMetricsF(column.font).height();
}

} // namespace

TextWrappingTableRowHeightCalculator::TextWrappingTableRowHeightCalculator(TextWrappingTable *tableView)
    : m_tableView(tableView)
{
    m_pool.setMaxThreadCount(1);
    m_triggerTimer.setSingleShot(true);
    connect(&m_triggerTimer, &QTimer::timeout, this, &TextWrappingTableRowHeightCalculator::calculateRowHeightsTimerFired);
    connect(&m_watcher, &QFutureWatcher<Result>::finished, this, &TextWrappingTableRowHeightCalculator::batchFinished);
}

TextWrappingTableRowHeightCalculator::~TextWrappingTableRowHeightCalculator()
{
    // The running batch stops at its next row, which keeps the wait short. The worker reads this
    // flag inside the object, so it has to end before the members go.
    m_continueRecalculating = false;
    m_pool.waitForDone();
}

void TextWrappingTableRowHeightCalculator::setLatency(double seconds)
{
    m_latency = std::max(seconds, 0.0);
}

void TextWrappingTableRowHeightCalculator::setBatchSize(int rows)
{
    // With a size of 0 no row would ever be taken, and pending rows would restart the timer
    // without end.
    m_batchSize = std::max(rows, 1);
}

void TextWrappingTableRowHeightCalculator::recalculateHeightForRow(int row)
{
    recalculateHeightsForRows({row});
}

void TextWrappingTableRowHeightCalculator::recalculateHeightsForRows(const QList<int> &rows)
{
    // Rows of the running batch are left out, and the set folds repeated requests for a row into
    // one.
    for (int row : rows) {
        if (row >= 0 && !m_processedRowIndexes.contains(row))
            m_rowIndexes.insert(row);
    }
    scheduleBatch();
}

void TextWrappingTableRowHeightCalculator::recalculateAllRows(int rowCount)
{
    // A new sweep replaces an unfinished one and starts again at row 0; rows asked for by number
    // stay queued.
    m_sweepNext = 0;
    m_sweepEnd = std::max(rowCount, 0);
    scheduleBatch();
}

void TextWrappingTableRowHeightCalculator::cancel()
{
    m_triggerTimer.stop();
    m_rowIndexes.clear();
    m_sweepNext = m_sweepEnd = 0;
    // m_isRecalculating is left set until batchFinished, so no new batch can raise this flag again
    // while the old worker still reads it.
    m_continueRecalculating = false;
}

qreal TextWrappingTableRowHeightCalculator::heightOfRow(const RowValues &values, const MeasuringContext &context)
{
    qreal height = 0;
    if (values) {
        // If the values and the columns differ in number, only the pairs present in both are
        // measured.
        const qsizetype count = std::min(values->size(), context.columns.size());
        for (qsizetype i = 0; i < count; ++i)
            height = std::max(height, cellHeight(values->at(i), context.columns.at(i)));
    }
    // The padding is added to measured text only: cells of 15 and 45 with a padding of 4 give 49,
    // while a row without text gets the base height as it is.
    if (height < kSmallestTextHeight)
        return context.baseHeight;
    return height + context.verticalPadding;
}

bool TextWrappingTableRowHeightCalculator::hasPendingRows() const
{
    return !m_rowIndexes.isEmpty() || m_sweepNext < m_sweepEnd;
}

void TextWrappingTableRowHeightCalculator::scheduleBatch()
{
    // A timer already running is not restarted, so a stream of requests shares one batch start
    // instead of pushing it back.
    if (hasPendingRows() && !m_triggerTimer.isActive())
        m_triggerTimer.start(qRound(m_latency * 1000));
}

void TextWrappingTableRowHeightCalculator::calculateRowHeightsTimerFired()
{
    if (m_isRecalculating) {
        scheduleBatch();
        return;
    }
    const QList<int> rows = takeBatchRows();
    if (!rows.isEmpty())
        calculateRowHeights(rows);
    else if (hasPendingRows())
        m_triggerTimer.start(0); // the sweep only skipped measured rows; go on with the next ones
}

QList<int> TextWrappingTableRowHeightCalculator::takeBatchRows()
{
    QList<int> rows;
    rows.reserve(m_batchSize);
    for (auto it = m_rowIndexes.begin(); it != m_rowIndexes.end() && rows.size() < m_batchSize;) {
        rows.append(*it);
        it = m_rowIndexes.erase(it);
    }
    // Limits the rows looked at in one step: a batch size of 200 allows 1600, even if all of them
    // already have current heights.
    const int scanEnd = std::min(m_sweepEnd, m_sweepNext + kSweepScanFactor * m_batchSize);
    while (m_sweepNext < scanEnd && rows.size() < m_batchSize) {
        const int row = m_sweepNext++;
        if (!m_tableView->hasCurrentHeightOfRow(row) && !m_rowIndexes.contains(row))
            rows.append(row);
    }
    // A requested row taken above has left m_rowIndexes, so the sweep can add it a second time: 7,
    // 3 and then 3, 4 become 3, 4, 7.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void TextWrappingTableRowHeightCalculator::calculateRowHeights(const QList<int> &rows)
{
    Batch batch;
    // The generation is taken in the same step as the values and the context, so it names the
    // state they were copied from.
    batch.generation = m_tableView->generation();
    batch.rows = rows;
    batch.values = m_tableView->objectValuesOfRows(rows);
    batch.context = m_tableView->measuringContext();
    m_rowsCollected += rows.size();
    m_largestCollectedBatch = std::max(m_largestCollectedBatch, int(rows.size()));

    m_processedRowIndexes = QSet<int>(rows.cbegin(), rows.cend());
    m_isRecalculating = true;
    m_continueRecalculating = true;
    m_watcher.setFuture(QtConcurrent::run(&m_pool, &TextWrappingTableRowHeightCalculator::measure,
                                          std::move(batch), &m_continueRecalculating));
}

TextWrappingTableRowHeightCalculator::Result
TextWrappingTableRowHeightCalculator::measure(const Batch &batch, const std::atomic<bool> *continueRecalculating)
{
    Result result;
    result.generation = batch.generation;
    result.heights.reserve(batch.rows.size());
    for (qsizetype i = 0; i < batch.rows.size(); ++i) {
        // Returning here leaves complete false, and batchFinished then ignores the heights
        // gathered so far.
        if (!*continueRecalculating)
            return result;
        result.heights.append({batch.rows.at(i), heightOfRow(batch.values.at(i), batch.context)});
    }
    result.complete = true;
    return result;
}

void TextWrappingTableRowHeightCalculator::batchFinished()
{
    const Result result = m_watcher.result();
    // Reset before the table gets the heights, so that a request made during that call is queued
    // and not skipped as still being measured.
    m_isRecalculating = false;
    m_processedRowIndexes.clear();
    // A stopped batch is incomplete; the rows it skipped were queued again by whoever stopped it.
    if (result.complete)
        m_tableView->setRowHeights(result.generation, result.heights);
    if (hasPendingRows()) {
        // Continuing a sweep costs no further delay; new requests still wait for the latency.
        if (!m_triggerTimer.isActive())
            m_triggerTimer.start(0);
    }
}
