#include "ListTableModel.h"

#include "KeyValueAccess.h"
#include "ListController.h"
#include "ValueTransformer.h"

#include <QHash>

namespace {
// Rows are found by a scan for the first look-ups after an arrangement, and by a table built
// for more: a table of a million rows costs as much as a hundred scans, and an insertion or
// deletion changes only a few shown records before the list is arranged anew.
constexpr int s_scansBeforeTable = 32;
} // namespace

struct ListTableModel::Private
{
    ListController *controller = nullptr;
    QList<Column> columns;
    mutable QHash<const void *, int> rows; // built when needed after an arrangement
    mutable int scans = 0;                 // since the arrangement
};

ListTableModel::ListTableModel(ListController *controller, QList<Column> columns, QObject *parent)
    : QAbstractTableModel(parent)
    , d(std::make_unique<Private>())
{
    d->controller = controller;
    d->columns = std::move(columns);
    connect(controller, &ListController::arrangedObjectsWillChange, this, [this] { beginResetModel(); });
    connect(controller, &ListController::arrangedObjectsChanged, this, [this] {
        d->rows.clear();
        d->scans = 0;
        endResetModel();
    });
    connect(controller, &ListController::objectChanged, this, &ListTableModel::objectChanged);
}

ListTableModel::~ListTableModel() = default;

int ListTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(d->controller->arrangedObjects().size());
}

int ListTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(d->columns.size());
}

QVariant ListTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const Column &column = d->columns.at(index.column());
    const QVariant value = d->controller->access().valueForKeyPath(objectAt(index.row()), column.keyPath);
    if (column.transformerName.isEmpty() || role == Qt::EditRole)
        return value;
    const auto transformer = ValueTransformer::valueTransformerForName(column.transformerName);
    return transformer ? transformer->transformedValue(value) : value;
}

QVariant ListTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= d->columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return d->columns.at(section).title;
}

void *ListTableModel::objectAt(int row) const
{
    const auto &arranged = d->controller->arrangedObjects();
    return row >= 0 && row < arranged.size() ? arranged.at(row) : nullptr;
}

// The last row of an object shown twice, by a scan as by the table.
int ListTableModel::rowOf(const void *object) const
{
    const auto &arranged = d->controller->arrangedObjects();
    if (d->rows.isEmpty() && d->scans < s_scansBeforeTable) {
        ++d->scans;
        return int(arranged.lastIndexOf(object));
    }
    if (d->rows.isEmpty()) {
        d->rows.reserve(arranged.size());
        for (qsizetype i = 0; i < arranged.size(); ++i)
            d->rows.insert(arranged.at(i), int(i));
    }
    return d->rows.value(object, -1);
}

void ListTableModel::objectChanged(const void *object)
{
    const int row = rowOf(object);
    if (row < 0)
        return;
    // Derived values of the object may have changed with it, so the whole row is shown again.
    Q_EMIT dataChanged(index(row, 0), index(row, int(d->columns.size()) - 1));
}
