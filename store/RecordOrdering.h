#pragma once

#include <store/TMXModelObject.h>
#include <store/store_export.h>

#include <QList>
#include <QString>

class EntityDescription;
class QMimeData;
class RecordListController;
class RecordStore;

/*
 * Records kept in display order by their index, and the selection steps of the lists that show
 * them. Each operation renumbers the other records of the container so that the display order
 * stays 0, 1, 2, ...; units are numbered among all units of their store. Everything goes
 * through the observed path, inside the undo group of the caller; the list-controller forms
 * open their own group and restore the list's selection on undo and redo.
 */
namespace RecordOrdering {
using RecordList = TMXModelObject::RecordList;

TARVEL_STORE_EXPORT TMXModelObject *createIndexedEntityWithEntityName(const QString &entityName,
                                                                      TMXModelObject *withContainer,
                                                                      const QString &containerKey,
                                                                      qint64 withStartingIndex,
                                                                      RecordStore *store);
// None, and nothing changes, when the new record would belong to no container (a variant in a
// list of several units' variants with nothing selected); the command is then off.
TARVEL_STORE_EXPORT TMXModelObject *createIndexedEntityInArrayController(RecordListController *arrayController,
                                                                         bool beforeSelection,
                                                                         const QString &actionName);
TARVEL_STORE_EXPORT bool canCreateIndexedEntityInArrayController(const RecordListController *arrayController);
// New records from the record data of the clipboard (RecordClipboard), numbered into place.
TARVEL_STORE_EXPORT RecordList createIndexedEntitiesWithEntityName(const QString &entityName,
                                                                   const QMimeData *fromPasteboard,
                                                                   TMXModelObject *withContainer,
                                                                   const QString &containerKey,
                                                                   qint64 withStartingIndex,
                                                                   RecordStore *store);
TARVEL_STORE_EXPORT RecordList pasteIndexedEntities(const EntityDescription &entity, const QMimeData *fromPasteboard,
                                                    const QString &withPasteboardType, TMXModelObject *intoContainer,
                                                    RecordStore *inStore, const QString &forKey,
                                                    qint64 startingAtIndex);
// Positions are those of the arranged records of the list controller, or of the list. The
// list-controller form's group is named `actionName`, by default "Delete <entity>s".
TARVEL_STORE_EXPORT void deleteIndexedEntities(const QList<qsizetype> &positions,
                                               RecordListController *inArrayController,
                                               const QString &actionName = {});
TARVEL_STORE_EXPORT void deleteIndexedEntities(const QList<qsizetype> &positions, const RecordList &inArray);
TARVEL_STORE_EXPORT void deleteIndexedEntitiesInArray(const RecordList &entities, const RecordList &subsetOfArray = {});
// Moves the records at `positions` of `inArray` (ordered by index) before the records with
// index `toIndex` and up, within the numbers the list had; the result is the moved records.
TARVEL_STORE_EXPORT RecordList moveIndexedEntities(const QList<qsizetype> &positions, const RecordList &inArray,
                                                   qint64 toIndex);
// Adds `by` to the index of every unit of the store whose index is greater than the given one.
TARVEL_STORE_EXPORT void incrementIndexesOfTUsInStore(RecordStore *store, qint64 withIndexesGreaterThan, qint64 by);
// Registers an undo step that selects `selectedOnUndo` in the list, whose redo selects
// `selectedOnRedo`: a command registers it first, so that undo selects once the records are back.
TARVEL_STORE_EXPORT void registerSelectionUndo(RecordListController *arrayController, const RecordList &selectedOnUndo,
                                               const RecordList &selectedOnRedo);
// An undo step that re-selects `selectedObjects` in the list and registers the opposite step.
TARVEL_STORE_EXPORT void undoActionWithArrayControllerSelectionModification(RecordListController *arrayController,
                                                                            const RecordList &selectedObjects,
                                                                            const RecordList &newSelectedObjects);
} // namespace RecordOrdering
