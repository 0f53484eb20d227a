#pragma once

#include <QList>
#include <QString>

#include <functional>

class DocumentWindow;
class ListController;
class QTableView;
class TMXModelObject;
class TMXModelObject_TU;
class TMXModelObject_TUV;

/*
 * What the editing and clipboard commands share: the selected records of a document window,
 * one named undo step per command that also gives back the unit selection, and the tables
 * that show whatever selection the lists take (after a paste, an undo, a rearrangement).
 */
namespace CommandSupport {

QList<TMXModelObject_TU *> selectedUnits(const DocumentWindow &window);
QList<TMXModelObject_TUV *> selectedVariants(const DocumentWindow &window);
// The document's source and target codes, upper case, as the text forms of units take them.
QString sourceLanguageCode(const DocumentWindow &window);
QString targetLanguageCode(const DocumentWindow &window);

// Runs `change` as one undo step named `name`. Its undo selects the units selected before;
// its redo, the units `change` gives (none: those selected before, as far as they remain).
void runUndoable(DocumentWindow &window, const QString &name,
                 const std::function<QList<TMXModelObject *>()> &change);

// Selects the units in the list (and so in the table) and scrolls the table to the last.
void selectUnits(DocumentWindow &window, const QList<TMXModelObject *> &units);

// The table shows the list's selection whenever the list's selection or arrangement changes.
void mirrorListSelection(QTableView *table, ListController *list);
// Both tables of the window, the units table also for each new unit list.
void mirrorSelections(DocumentWindow *window);

} // namespace CommandSupport
