#pragma once

#include <foundation/foundation_export.h>

#include <QAbstractTableModel>
#include <QList>

#include <memory>

class ListController;
class UndoManager;

/*
 * The arranged objects of a list controller as rows of a table, one column per key path
 * (optionally shown through a named value conversion). A column's key path and conversion are
 * found once, when the model is made (the conversion then registered under the name), so that
 * a table of a million rows finds nothing by name for each cell. A new arrangement resets the
 * model; a changed value of one object updates its row only (the controller's
 * `objectChanged`), so an edit does not disturb the view.
 *
 * A column with an edit action name is editable while the model allows edits: a cell's new
 * value goes through the access's setter (the objects' observed path) inside one undo group
 * of that name, so the edit undoes by name.
 */
class TARVEL_FOUNDATION_EXPORT ListTableModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListTableModel)
public:
    struct Column
    {
        QString keyPath;
        QString title;
        QString transformerName; // a registered value conversion, or empty
        QString editActionName = {}; // empty: read-only
    };

    ListTableModel(ListController *controller, QList<Column> columns, QObject *parent = nullptr);
    ~ListTableModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // The manager that edits group their steps in; none: edits are not grouped.
    void setUndoManager(UndoManager *undoManager);
    // Off, no cell is editable (while the objects must not change).
    bool editsEnabled() const;
    void setEditsEnabled(bool on);

    void *objectAt(int row) const;
    int rowOf(const void *object) const;
    // A value of `object` changed: its row shows it again.
    void objectChanged(const void *object);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
