/*
 * Gives the rows of a table with wrapping columns the heights their text needs. Changes of rows,
 * widths, fonts or settings raise m_generation and restart a short timer; when it fires, the
 * calculator is asked for the visible rows and then for all of them. objectValuesOfRows() and
 * measuringContext() supply the texts and widths to measure with. Heights come back through
 * setRowHeights(), which takes those of the current generation, caches them and resizes the
 * vertical header. Without a model or a wrapping column nothing is measured.
 */
#include "TextWrappingTable.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QStyle>
#include <QtMath>

#include <algorithm>

namespace {

constexpr int kRecalculationDelayMs = 150;
constexpr qreal kSmallestShownHeight = 6.0;
constexpr qreal kHeightOfUnusableRow = 100.0;

} // namespace

TextWrappingTable::TextWrappingTable(QWidget *parent)
    : QTableView(parent)
    , m_rowHeightCalculator(std::make_unique<TextWrappingTableRowHeightCalculator>(this))
{
    // Starting a running timer starts it over, so the many size changes of a column drag lead to
    // one measurement, 150 ms after the last.
    m_updateRowHeightsTimer.setSingleShot(true);
    m_updateRowHeightsTimer.setInterval(kRecalculationDelayMs);
    connect(&m_updateRowHeightsTimer, &QTimer::timeout, this, [this] { recalculateHeightsForRows(); });
    // Heights are measured, never dragged; measured rows are sized through resizeSection().
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &TextWrappingTable::layoutInputChanged);
    applyBaseHeight();
    liveTables().append(this);
}

TextWrappingTable::~TextWrappingTable()
{
    // Leaves the list before anything is torn down, so that a posted notice no longer reaches this
    // table.
    liveTables().removeOne(this);
    m_updateRowHeightsTimer.stop();
    // Stops a running batch at its next row and waits for it; it delivers nothing.
    m_rowHeightCalculator->cancel();
    m_rowHeightCalculator.reset();
}

QList<TextWrappingTable *> &TextWrappingTable::liveTables()
{
    static QList<TextWrappingTable *> tables;
    return tables;
}

QString TextWrappingTable::rowHeightChangeNotificationName()
{
    return QStringLiteral("org.tarvel.TextWrappingTable.RowHeightChange");
}

// Each live table keeps the heights it shows and measures again after its own timer.
void TextWrappingTable::postRowHeightChangeNotification()
{
    for (TextWrappingTable *table : std::as_const(liveTables()))
        table->layoutInputChanged();
}

// Slots run in the order they were connected, so the base class has already dealt with a model's
// signal when the handlers connected here run.
void TextWrappingTable::setModel(QAbstractItemModel *model)
{
    QTableView::setModel(model);
    connectModel(model);
    contentChanged();
}

void TextWrappingTable::connectModel(QAbstractItemModel *model)
{
    // Otherwise the former model would go on clearing the heights, and a model set twice would be
    // handled twice per signal.
    for (const QMetaObject::Connection &connection : std::as_const(m_modelConnections))
        disconnect(connection);
    m_modelConnections.clear();
    if (!model)
        return;
    const auto content = [this] { contentChanged(); };
    m_modelConnections = {
        connect(model, &QAbstractItemModel::modelReset, this, content),
        connect(model, &QAbstractItemModel::layoutChanged, this, content),
        connect(model, &QAbstractItemModel::rowsInserted, this, content),
        connect(model, &QAbstractItemModel::rowsRemoved, this, content),
        connect(model, &QAbstractItemModel::rowsMoved, this, content),
        connect(model, &QAbstractItemModel::columnsInserted, this, content),
        connect(model, &QAbstractItemModel::columnsRemoved, this, content),
        connect(model, &QObject::destroyed, this, content),
        connect(model, &QAbstractItemModel::dataChanged, this, &TextWrappingTable::rowsChanged),
    };
}

void TextWrappingTable::contentChanged()
{
    // Row numbers may now name other rows: nothing cached or being measured is valid any more.
    m_rowHeightCalculator->cancel();
    clearCachedHeightOfRows();
    m_rowsChangedWhileMeasuring.clear();
    // Heights measured under the former number are dropped by setRowHeights().
    ++m_generation;
    scheduleRecalculation();
}

void TextWrappingTable::layoutInputChanged()
{
    // Rows keep their heights until they are measured again with the new widths and fonts.
    ++m_generation;
    scheduleRecalculation();
}

// A few changed rows are measured without the timer and without a new generation, so the heights
// of the other rows stay current. More than batchSize() rows count as a change of the whole table:
// with a batch size of 100, rows 0 to 99 are measured here, while rows 0 to 100 wait for the
// timer.
void TextWrappingTable::rowsChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (!useVariableRowHeights() || topLeft.parent() != rootIndex())
        return;
    const int first = std::max(topLeft.row(), 0);
    const int last = bottomRight.row();
    if (last - first >= m_rowHeightCalculator->batchSize()) {
        layoutInputChanged();
        return;
    }
    QList<int> rows;
    for (int row = first; row <= last; ++row) {
        // Marks the height as out of date but keeps its value, which variableHeightOfRow() goes on
        // using, so the row does not jump to the base height meanwhile.
        if (row < int(m_cachedRowHeights.size()))
            m_cachedRowHeights[row].generation = 0;
        // The running measurement may have read the old text, so setRowHeights() turns down its
        // height for these rows and asks again.
        if (m_rowHeightCalculator->isRecalculating())
            m_rowsChangedWhileMeasuring.insert(row);
        rows.append(row);
    }
    m_rowHeightCalculator->recalculateHeightsForRows(rows);
}

void TextWrappingTable::scheduleRecalculation()
{
    if (useVariableRowHeights())
        m_updateRowHeightsTimer.start();
}

void TextWrappingTable::recalculateHeightsForRows()
{
    if (!useVariableRowHeights())
        return;
    // The rows in view are asked for first, so that they need not wait for the whole table.
    m_rowHeightCalculator->recalculateHeightsForRows(visibleRows());
    m_rowHeightCalculator->recalculateAllRows(realNumberOfRows());
}

// Runs on each vertical scroll and resize, so it asks only for rows that have no height of the
// current generation.
void TextWrappingTable::measureVisibleRows()
{
    if (!useVariableRowHeights())
        return;
    QList<int> rows;
    for (int row : visibleRows()) {
        if (!hasCurrentHeightOfRow(row))
            rows.append(row);
    }
    if (!rows.isEmpty())
        m_rowHeightCalculator->recalculateHeightsForRows(rows);
}

// The list is empty when there is no row or no room.
QList<int> TextWrappingTable::visibleRows() const
{
    const int height = viewport()->height();
    const int first = rowAt(0);
    if (first < 0 || height <= 0)
        return {};
    int last = rowAt(height - 1);
    // rowAt() gives -1 when the rows end above the viewport's bottom. The last row is then bounded
    // by how many rows of minimum height would fit: with a height of 300, a minimum of 20, first
    // row 4 and 10 rows in all, it is the smaller of 9 and 19. The lower limit of 1 prevents a
    // division by zero.
    if (last < 0) {
        const int most = height / std::max(verticalHeader()->minimumSectionSize(), 1);
        last = std::min(realNumberOfRows() - 1, first + most);
    }
    QList<int> rows;
    rows.reserve(last - first + 1);
    for (int row = first; row <= last; ++row)
        rows.append(row);
    return rows;
}

// A cached 0 means the row has no measured height: it is asked for, and the base height serves
// until it comes. An outdated height is still returned. A height below 6, such as 4, is replaced
// by 100.
qreal TextWrappingTable::variableHeightOfRow(int row)
{
    qreal height = cachedHeightOfRow(row);
    if (height == 0) {
        if (useVariableRowHeights())
            m_rowHeightCalculator->recalculateHeightForRow(row);
        height = rowHeight();
    }
    return height < kSmallestShownHeight ? kHeightOfUnusableRow : height;
}

// At least one line of text fits: a font height of 15.2 with a padding of 3 gives 19, so a
// configured 17 is raised to 19 and a configured 24 stays.
qreal TextWrappingTable::rowHeight() const
{
    const qreal oneLine = qCeil(QFontMetricsF(font()).height() + verticalPadding());
    return std::max(m_configuredRowHeight, oneLine);
}

int TextWrappingTable::textMargin() const
{
    return style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
}

qreal TextWrappingTable::verticalPadding() const
{
    const int grid = showGrid() ? 1 : 0;
    return 2 * style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, this) + grid;
}

void TextWrappingTable::setConfiguredRowHeight(qreal height)
{
    m_configuredRowHeight = height;
    applyBaseHeight();
    layoutInputChanged();
}

// Without word wrap every column truncates, whatever m_truncatingColumns holds.
bool TextWrappingTable::columnTruncates(int column) const
{
    return !wordWrap() || m_truncatingColumns.contains(column);
}

void TextWrappingTable::setColumnTruncates(int column, bool truncates)
{
    if (truncates)
        m_truncatingColumns.insert(column);
    else
        m_truncatingColumns.remove(column);
    layoutInputChanged();
}

// One wrapping column is enough to make row heights depend on the text. The timer and the
// measuring calls are skipped while this is false.
bool TextWrappingTable::useVariableRowHeights() const
{
    if (!model())
        return false;
    const int columns = model()->columnCount(rootIndex());
    for (int column = 0; column < columns; ++column) {
        if (!columnTruncates(column))
            return true;
    }
    return false;
}

int TextWrappingTable::realNumberOfRows() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

QVariant TextWrappingTable::objectValueOfRow(int row, int column) const
{
    if (!model())
        return {};
    return model()->index(row, column, rootIndex()).data(Qt::DisplayRole);
}

// Gives one entry per requested row in the same order; a row outside the model gets an empty
// optional instead of being left out. Hidden columns give empty values, so a cell's index stays
// its column number and matches the columns of measuringContext().
QList<TextWrappingTable::RowValues> TextWrappingTable::objectValuesOfRows(const QList<int> &rows) const
{
    const int rowCount = realNumberOfRows();
    const int columns = model() ? model()->columnCount(rootIndex()) : 0;
    QList<RowValues> values;
    values.reserve(rows.size());
    for (int row : rows) {
        if (row < 0 || row >= rowCount) {
            values.append(std::nullopt);
            continue;
        }
        QVariantList cells;
        cells.reserve(columns);
        for (int column = 0; column < columns; ++column)
            cells.append(isColumnHidden(column) ? QVariant() : objectValueOfRow(row, column));
        values.append(std::move(cells));
    }
    return values;
}

TextWrappingTableRowHeightCalculator::MeasuringContext TextWrappingTable::measuringContext() const
{
    // The style's item text rectangle: a text margin on each side, and the grid line the table
    // takes from every cell.
    const int grid = showGrid() ? 1 : 0;
    TextWrappingTableRowHeightCalculator::MeasuringContext context;
    context.verticalPadding = verticalPadding();
    context.baseHeight = rowHeight();
    const int columns = model() ? model()->columnCount(rootIndex()) : 0;
    // A column 200 wide with a text margin of 3 and a grid line leaves 200 - 6 - 1 = 193 for the
    // text.
    for (int column = 0; column < columns; ++column)
        context.columns.append({font(), qreal(columnWidth(column) - 2 * textMargin() - grid), !columnTruncates(column)});
    return context;
}

void TextWrappingTable::setRowHeights(quint32 generation, const QList<RowHeight> &heights)
{
    // Emptied before the rows are asked for again at the end, so that the same entries do not turn
    // down their new heights.
    const QSet<int> changed = std::exchange(m_rowsChangedWhileMeasuring, {});
    if (generation != m_generation)
        return;
    const int rowCount = realNumberOfRows();
    QList<int> remeasure;
    // With updates off the header skips its position bookkeeping for every single resize.
    verticalHeader()->setUpdatesEnabled(false);
    for (const RowHeight &entry : heights) {
        if (entry.row >= rowCount)
            continue;
        if (changed.contains(entry.row)) {
            remeasure.append(entry.row);
            continue;
        }
        setCachedHeight(entry.height, entry.row);
        applyHeightToHeader(entry.row);
    }
    verticalHeader()->setUpdatesEnabled(true);
    if (!remeasure.isEmpty())
        m_rowHeightCalculator->recalculateHeightsForRows(remeasure);
}

void TextWrappingTable::applyHeightToHeader(int row)
{
    // Rounded up to whole pixels so that the last line is not cut: 37.2 becomes 38.
    const int height = qCeil(variableHeightOfRow(row));
    if (verticalHeader()->sectionSize(row) != height)
        verticalHeader()->resizeSection(row, height);
}

void TextWrappingTable::applyBaseHeight()
{
    const int base = qCeil(rowHeight());
    if (verticalHeader()->defaultSectionSize() != base)
        verticalHeader()->setDefaultSectionSize(base);
}

qreal TextWrappingTable::cachedHeightOfRow(int row) const
{
    if (row < 0 || row >= int(m_cachedRowHeights.size()))
        return 0;
    return m_cachedRowHeights[row].height;
}

// Grows the cache as far as `row` and stamps the height with the current generation, by which
// hasCurrentHeightOfRow() later judges it.
void TextWrappingTable::setCachedHeight(qreal height, int row)
{
    if (row < 0)
        return;
    if (row >= int(m_cachedRowHeights.size()))
        m_cachedRowHeights.resize(row + 1);
    m_cachedRowHeights[row] = {float(height), m_generation};
}

void TextWrappingTable::clearCachedHeightOfRows()
{
    m_cachedRowHeights = {};
}

bool TextWrappingTable::hasCurrentHeightOfRow(int row) const
{
    return row >= 0 && row < int(m_cachedRowHeights.size()) && m_cachedRowHeights[row].height > 0
        && m_cachedRowHeights[row].generation == m_generation;
}

void TextWrappingTable::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Font and style margins enter both the base height and the measured ones: the base is set
        // at once, the rows follow after the timer.
        applyBaseHeight();
        layoutInputChanged();
    }
}

void TextWrappingTable::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    measureVisibleRows();
}

void TextWrappingTable::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Scrolling sideways brings no new rows into view.
    if (dy != 0)
        measureVisibleRows();
}
