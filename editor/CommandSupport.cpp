/*
 * Connects the editing commands to the window's list controllers, its store and its tables. The
 * controllers own the selection: commands read it from them and set it on them, and the mirror
 * connections then bring the tables into line. runUndoable wraps a change in an undo group
 * together with the unit selection before and after it, and selectUnits is meant to follow once
 * that group has closed.
 */
#include "CommandSupport.h"

#include "DocumentWindow.h"

#include <document/TMXDocument.h>
#include <foundation/ListController.h>
#include <store/RecordListController.h>
#include <store/RecordOrdering.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>
#include <text/TMXLanguageCodeTransformer.h>
#include <widgets/TextWrappingTable.h>

#include <QItemSelection>
#include <QTableView>

#include <algorithm>

namespace {
QString codeOf(const QString &displayName)
{
    return displayName.isEmpty() ? QString()
                                 : TMXLanguageCodeTransformer::displayNameToLanguageCode(displayName, false).toUpper();
}

// Sorted because the selection model lists rows in no promised order, while showListSelection
// compares them one by one with the list's indexes.
QList<qsizetype> selectedRows(const QTableView &table)
{
    QList<qsizetype> rows;
    for (const QModelIndex &index : table.selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// One range per run of adjacent rows: a selection of many rows stays cheap.
QItemSelection rowRanges(const QAbstractItemModel &model, const QList<qsizetype> &rows)
{
    // Rows 2, 3, 4 and 7 become two ranges, 2 to 4 and 7 alone. The rows must be ascending, or
    // neighbours would not be joined.
    QItemSelection selection;
    const int lastColumn = std::max(0, model.columnCount() - 1);
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype j = i;
        while (j + 1 < rows.size() && rows.at(j + 1) == rows.at(j) + 1)
            ++j;
        selection.select(model.index(int(rows.at(i)), 0), model.index(int(rows.at(j)), lastColumn));
        i = j + 1;
    }
    return selection;
}

void showListSelection(QTableView *table, const ListController *list)
{
    // When the table already shows these rows nothing is touched, so the current cell stays put
    // and no selection signals go out.
    const QList<qsizetype> rows = list->selectionIndexes();
    if (!table->model() || !table->selectionModel() || selectedRows(*table) == rows)
        return;
    QItemSelectionModel *selection = table->selectionModel();
    if (rows.isEmpty()) {
        selection->clearSelection();
        return;
    }
    const QModelIndex last = table->model()->index(int(rows.last()), 0);
    // NoUpdate moves the current cell without changing what is selected; the next call then
    // replaces the selection in one go.
    selection->setCurrentIndex(last, QItemSelectionModel::NoUpdate);
    selection->select(rowRanges(*table->model(), rows), QItemSelectionModel::ClearAndSelect);
}
} // namespace

namespace CommandSupport {
// A window without a unit list gives an empty result. The cast is unchecked and relies on the unit
// list holding nothing but units.
QList<TMXModelObject_TU *> selectedUnits(const DocumentWindow &window)
{
    QList<TMXModelObject_TU *> units;
    if (const RecordListController *list = window.unitsController()) {
        for (TMXModelObject *record : list->selectedRecords())
            units.append(static_cast<TMXModelObject_TU *>(record));
    }
    return units;
}

QList<TMXModelObject_TUV *> selectedVariants(const DocumentWindow &window)
{
    QList<TMXModelObject_TUV *> variants;
    // The list hands out untyped pointers, so the cast holds only if TMXModelObject_TUV pointers
    // were put in, as pasteVariants does when it selects.
    for (void *object : window.variantsController()->selectedObjects())
        variants.append(static_cast<TMXModelObject_TUV *>(object));
    return variants;
}

QString sourceLanguageCode(const DocumentWindow &window)
{
    return codeOf(window.document()->sourceLanguage());
}

QString targetLanguageCode(const DocumentWindow &window)
{
    return codeOf(window.document()->targetLanguage());
}

void runUndoable(DocumentWindow &window, const QString &name, const std::function<QList<TMXModelObject *>()> &change)
{
    RecordListController *units = window.unitsController();
    RecordStore *store = window.document()->store();
    // Read before the change runs, because the change may itself disturb the selection that undo
    // has to bring back.
    const QList<TMXModelObject *> before = units->selectedRecords();
    store->beginUndoGroup(name);
    QList<TMXModelObject *> after = change();
    if (after.isEmpty())
        after = before;
    // The step waits for the list to hold the records again, so its place in the group is free.
    RecordOrdering::registerSelectionUndo(units, before, after);
    store->endUndoGroup();
}

void selectUnits(DocumentWindow &window, const QList<TMXModelObject *> &units)
{
    RecordListController *list = window.unitsController();
    window.document()->store()->processPendingChanges(); // the list holds the new units
    list->setSelectedObjects(ListController::Objects(units.begin(), units.end()));
    // Rows are read back from the list rather than worked out from the units, as a filter may keep
    // some of them out. If none has a row, the table does not scroll.
    const QList<qsizetype> rows = list->selectionIndexes();
    if (!rows.isEmpty())
        window.unitsTable()->scrollTo(window.unitsTable()->model()->index(int(rows.last()), 0));
}

// Listens to both signals because a new sorting or filter can move the same selected objects to
// other rows. The table is the context object, so the connections end with it. Nothing is shown
// until the first signal arrives.
void mirrorListSelection(QTableView *table, ListController *list)
{
    const auto show = [table, list] { showListSelection(table, list); };
    QObject::connect(list, &ListController::selectionChanged, table, show);
    QObject::connect(list, &ListController::arrangedObjectsChanged, table, show);
}

void mirrorSelections(DocumentWindow *window)
{
    mirrorListSelection(window->unitsTable(), window->unitsController());
    mirrorListSelection(window->variantsTable(), window->variantsController());
    // Connections belong to one list object, so a replaced unit list has to be connected afresh;
    // the variants list is connected just once.
    QObject::connect(window, &DocumentWindow::unitsControllerChanged, window, [window](RecordListController *units) {
        mirrorListSelection(window->unitsTable(), units);
    });
}
} // namespace CommandSupport
