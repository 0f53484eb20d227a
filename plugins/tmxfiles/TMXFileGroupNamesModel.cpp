/*
 * Presents the arranged groups of a list controller as rows of editable names, reading and writing
 * each group's own map. The controller's will-change and changed signals open and close a model
 * reset, so they have to come in pairs. A rename goes through setData into the map and is then
 * announced through the controller.
 */
#include "TMXFileGroupNamesModel.h"

#include "FileGroupEntryAccess.h"

#include <lookup/LookupSettings.h>
#include <foundation/ListController.h>

namespace {
const QString kName = LookupSettings::kGroupName;
}

TMXFileGroupNamesModel::TMXFileGroupNamesModel(ListController *groups, QObject *parent)
    : QAbstractListModel(parent)
    , m_groups(groups)
{
    connect(groups, &ListController::arrangedObjectsWillChange, this, &TMXFileGroupNamesModel::beginResetModel);
    connect(groups, &ListController::arrangedObjectsChanged, this, &TMXFileGroupNamesModel::endResetModel);
    connect(groups, &ListController::objectChanged, this, [this](void *group) {
        // A negative index means the group is not among the arranged ones, so there is no row to
        // refresh.
        const int row = int(m_groups->indexOfArrangedObject(group));
        if (row >= 0)
            Q_EMIT dataChanged(index(row), index(row));
    });
}

int TMXFileGroupNamesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_groups->arrangedObjects().size());
}

QVariant TMXFileGroupNamesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return FileGroupEntryAccess::map(m_groups->arrangedObjects().at(index.row())).value(kName).toString();
}

bool TMXFileGroupNamesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::EditRole)
        return false;
    void *group = m_groups->arrangedObjects().at(index.row());
    QVariantMap &map = FileGroupEntryAccess::map(group);
    const QString name = value.toString();
    // An unchanged name counts as success but is not announced, so it causes no write. A group
    // without the name key does not pass as equal to an empty name: the key gets stored.
    if (map.value(kName).toString() == name && map.contains(kName))
        return true;
    map.insert(kName, name);
    m_groups->noteObjectChanged(group);
    return true;
}

Qt::ItemFlags TMXFileGroupNamesModel::flags(const QModelIndex &index) const
{
    return QAbstractListModel::flags(index) | (index.isValid() ? Qt::ItemIsEditable : Qt::NoItemFlags);
}
