#include "ListTableModel.h"

#include "KeyValueAccess.h"
#include "ListController.h"
#include "UndoManager.h"
#include "ValueTransformer.h"

#include <QPointer>

#include <vector>

namespace {
// Rows are found by a scan for the first look-ups after an arrangement, and by a table built
// for more: a table of a million rows costs as much as a hundred scans, and a command on one
// record changes only a few shown records before the list is arranged anew.
constexpr int s_scansBeforeTable = 8;

// The rows of the arranged objects by object, in one flat array probed linearly: a million
// rows go in with one allocation, several times faster than into a QHash, which an edit of
// many records after each arrangement would otherwise wait for.
class RowTable
{
public:
    bool isBuilt() const { return !m_slots.empty(); }
    void clear() { std::vector<Slot>().swap(m_slots); }

    void build(const QList<void *> &objects)
    {
        size_t capacity = 16;
        while (capacity < size_t(objects.size()) * 2)
            capacity *= 2;
        m_slots.assign(capacity, Slot{nullptr, -1});
        m_mask = capacity - 1;
        for (qsizetype row = 0; row < objects.size(); ++row)
            m_slots[slotOf(objects.at(row))] = {objects.at(row), int(row)}; // the last of an object shown twice
    }

    int rowOf(const void *object) const { return m_slots[slotOf(object)].row; }

private:
    struct Slot
    {
        const void *object;
        int row; // -1: free
    };

    // Multiplying spreads the address bits that differ (the low and middle ones) over the high ones.
    size_t slotOf(const void *object) const
    {
        size_t i = size_t((quint64(quintptr(object)) * 0x9E3779B97F4A7C15ULL) >> 32) & m_mask;
        while (m_slots[i].row >= 0 && m_slots[i].object != object)
            i = (i + 1) & m_mask;
        return i;
    }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
};

// How a column reads and shows its values.
struct ResolvedColumn
{
    KeyValueAccess::ValueReader read;
    std::shared_ptr<const ValueTransformer> transformer; // none: the value as it is
};
} // namespace

struct ListTableModel::Private
{
    ListController *controller = nullptr;
    QList<Column> columns;
    std::vector<ResolvedColumn> resolved; // by column
    mutable RowTable rows; // built when needed after an arrangement
    mutable int scans = 0; // since the arrangement
    QPointer<UndoManager> undoManager;
    bool editsEnabled = true;
};

ListTableModel::ListTableModel(ListController *controller, QList<Column> columns, QObject *parent)
    : QAbstractTableModel(parent)
    , d(std::make_unique<Private>())
{
    d->controller = controller;
    d->columns = std::move(columns);
    for (const Column &column : std::as_const(d->columns)) {
        d->resolved.push_back({controller->access().readerForKeyPath(column.keyPath),
                               column.transformerName.isEmpty()
                                   ? nullptr
                                   : ValueTransformer::valueTransformerForName(column.transformerName)});
    }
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
    const ResolvedColumn &column = d->resolved[size_t(index.column())];
    const QVariant value = column.read(objectAt(index.row()));
    return column.transformer && role == Qt::DisplayRole ? column.transformer->transformedValue(value) : value;
}

QVariant ListTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= d->columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return d->columns.at(section).title;
}

Qt::ItemFlags ListTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && d->editsEnabled && !d->columns.at(index.column()).editActionName.isEmpty())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool ListTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    void *object = objectAt(index.row());
    const Column &column = d->columns.at(index.column());
    if (!object || d->resolved[size_t(index.column())].read(object) == value)
        return false;
    if (d->undoManager)
        d->undoManager->beginUndoGrouping();
    const bool set = d->controller->access().setValueForKeyPath(object, column.keyPath, value);
    if (d->undoManager) {
        d->undoManager->setActionName(column.editActionName);
        d->undoManager->endUndoGrouping();
    }
    if (set)
        objectChanged(object);
    return set;
}

void ListTableModel::setUndoManager(UndoManager *undoManager)
{
    d->undoManager = undoManager;
}

bool ListTableModel::editsEnabled() const
{
    return d->editsEnabled;
}

void ListTableModel::setEditsEnabled(bool on)
{
    d->editsEnabled = on;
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
    if (!d->rows.isBuilt() && d->scans < s_scansBeforeTable) {
        ++d->scans;
        return int(arranged.lastIndexOf(object));
    }
    if (!d->rows.isBuilt())
        d->rows.build(arranged);
    return d->rows.rowOf(object);
}

void ListTableModel::objectChanged(const void *object)
{
    const int row = rowOf(object);
    if (row < 0)
        return;
    // Derived values of the object may have changed with it, so the whole row is shown again.
    Q_EMIT dataChanged(index(row, 0), index(row, int(d->columns.size()) - 1));
}
