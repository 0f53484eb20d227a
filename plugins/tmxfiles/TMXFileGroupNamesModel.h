#pragma once

#include <QAbstractListModel>

class ListController;

/*
 * The names of the file groups of a list controller, one row per arranged group, renamed in
 * place. A rename says so through the controller, so the setting follows.
 */
class TMXFileGroupNamesModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMXFileGroupNamesModel)
public:
    explicit TMXFileGroupNamesModel(ListController *groups, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    ListController *m_groups;
};
