/*
 * Copies the selected rows between a table view and a list controller, in both directions. Each
 * handler raises m_following around its write to the other side, so the signal that this write
 * causes returns at once instead of echoing back.
 */
#include "ResultSelectionSync.h"

#include <foundation/ListController.h>

#include <QItemSelectionModel>
#include <QTableView>

ResultSelectionSync::ResultSelectionSync(QTableView &table, ListController &results, QObject *parent)
    : QObject(parent)
    , m_table(table)
    , m_results(results)
{
    // Setting another model on the table would give it a new selection model, which this
    // connection would not follow.
    connect(m_table.selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ResultSelectionSync::takeTableSelection);
    connect(&m_results, &ListController::selectionChanged, this, &ResultSelectionSync::showListSelection);
    // After the model's reset, which the model hears of first.
    connect(&m_results, &ListController::arrangedObjectsChanged, this, &ResultSelectionSync::showListSelection);
}

ResultSelectionSync::~ResultSelectionSync() = default;

void ResultSelectionSync::takeTableSelection()
{
    if (m_following)
        return;
    QList<qsizetype> rows;
    for (const QModelIndex &index : m_table.selectionModel()->selectedRows())
        rows.append(index.row());
    m_following = true;
    m_results.setSelectionIndexes(rows);
    m_following = false;
    Q_EMIT selectionChanged();
}

void ResultSelectionSync::showListSelection()
{
    if (m_following)
        return;
    const QAbstractItemModel *model = m_table.model();
    const int lastColumn = model->columnCount() - 1;
    QItemSelection selection;
    // Each row becomes a range over all columns; with no rows, ClearAndSelect empties the table's
    // selection.
    for (const qsizetype row : m_results.selectionIndexes())
        selection.select(model->index(int(row), 0), model->index(int(row), lastColumn));
    m_following = true;
    m_table.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // NoUpdate moves the current cell without altering the selection just made.
    if (!selection.isEmpty())
        m_table.selectionModel()->setCurrentIndex(selection.first().topLeft(), QItemSelectionModel::NoUpdate);
    m_following = false;
    Q_EMIT selectionChanged();
}
