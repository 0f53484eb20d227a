/*
 * Inserts, pastes, deletes and moves records while keeping the index numbers that order them, and
 * has undo and redo restore the list's selection along with the data. A list command first turns
 * the selection or the row positions into a container, an index or a set of records. It then finds
 * the siblings that share the numbering, renumbers those affected in one store change, and creates
 * or deletes the records. Siblings are read before new records exist and renumbered before doomed
 * ones go, so that order of steps matters. Selection and rearrangement are deferred, as the list
 * learns of the store's changes later than the command makes them.
 */
#include "RecordOrdering.h"

#include "RecordClipboard.h"
#include "RecordClipboard_p.h"
#include "RecordListController.h"
#include "RecordOrder_p.h"
#include "RecordStore.h"
#include "StoreLogging.h"
#include "TMXDocumentHost.h"
#include "TMXModel.h"
#include "TMXModelObject_Header.h"

#include <foundation/DeferredCalls.h>

#include <QHash>
#include <QMimeData>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace {
using RecordList = RecordOrdering::RecordList;

constexpr int s_selectionDelayMs = 100; // after the list is arranged anew

bool isUnit(const EntityDescription &entity)
{
    return entity.recordClass() == EntityDescription::RecordClass::TU;
}

// "tus", "tuvs", "notes", "props": the list of a container that holds records of the entity.
QString listKeyFor(const QString &entityName)
{
    return entityName + QLatin1Char('s');
}

// The records that share one numbering with a record of `entity` in `container`: units are
// numbered among all units of their store, whatever their header; the others within the
// container's list `key`.
RecordList siblingsIn(const EntityDescription &entity, TMXModelObject *container, const QString &key,
                      const RecordStore &store)
{
    // A unit's siblings come from the store even when the container is null. For other records a
    // missing container or key gives an empty list, so the callers then renumber nothing.
    if (isUnit(entity))
        return store.fetch(entity);
    if (!container || key.isEmpty())
        return {};
    return container->value(key).value<RecordList>();
}

// Those of a live record: a record without a container is numbered among the others without one.
RecordList siblingsOf(const TMXModelObject &record)
{
    const EntityDescription &entity = record.entity();
    if (isUnit(entity) || record.parent())
        return siblingsIn(entity, record.parent(), listKeyFor(entity.name()), *record.store());
    // There is no container list to read here, so all records of the entity are fetched and those
    // with a parent dropped.
    RecordList orphans = record.store()->fetch(entity);
    orphans.removeIf([](const TMXModelObject *r) { return r->parent() != nullptr; });
    return orphans;
}

// The part of a numbering that has to shift, in ascending index, ready for numberFrom. The list is
// taken by value, so removing records leaves the caller's copy whole. `leftOut` holds records
// about to be deleted, which must not take up a number.
RecordList withIndexAtLeast(RecordList records, qint64 first, const QSet<TMXModelObject *> &leftOut = {})
{
    records.removeIf([&](TMXModelObject *r) { return r->index() < first || leftOut.contains(r); });
    sortRecordsByIndex(records);
    return records;
}

// One change of the store for all of them, however many follow: inserting a unit at the top of
// a million must not record a million undo steps.
void numberFrom(const RecordList &records, qint64 first)
{
    // The store is taken from the first record, so the records must all belong to one store. An
    // empty list has no first record to ask and nothing to number.
    if (records.isEmpty() || !records.first()->store())
        return;
    QList<qint64> numbers;
    numbers.reserve(records.size());
    // Numbers follow the order of the list, not the old indexes, so gaps and ties close up:
    // records at 3, 7 and 7 numbered from 4 become 4, 5 and 6.
    for (qsizetype i = 0; i < records.size(); ++i)
        numbers.append(first + i);
    records.first()->store()->renumber(records, numbers);
}

// Ties the record to its container from whichever side the model describes: through the record's
// own parent where the entity has a parent relationship, otherwise by adding it to the container's
// list `key`. Without a container the record stays an orphan.
void attach(TMXModelObject *record, TMXModelObject *container, const QString &key)
{
    if (!container)
        return;
    if (record->entity().parentRelationship())
        record->setValue(u"parent", QVariant::fromValue(container));
    else if (!key.isEmpty())
        container->addRecord(key, record);
}

ListController::Objects objectsOf(const RecordList &records)
{
    return ListController::Objects(records.begin(), records.end());
}

// Turns row positions into records in list order, whatever order the positions came in. Repeated
// positions count once and those outside the list are dropped: 4, 1, 1 and -1 in a list of three
// give the record at 1 alone.
RecordList recordsAt(const QList<qsizetype> &positions, const RecordList &records)
{
    QList<qsizetype> sorted = positions;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    RecordList result;
    for (qsizetype p : sorted) {
        if (p >= 0 && p < records.size())
            result.append(records.at(p));
    }
    return result;
}

// A step for the undo stack that selects `selectedObjects` when it runs and leaves behind the
// opposite step for `newSelectedObjects`. The list is held weakly because the undo stack can
// outlive it; the step then does nothing.
std::function<void()> selectionStep(RecordListController *list, const RecordList &selectedObjects,
                                    const RecordList &newSelectedObjects)
{
    return [list = QPointer(list), selectedObjects, newSelectedObjects] {
        if (list)
            RecordOrdering::undoActionWithArrayControllerSelectionModification(list, selectedObjects,
                                                                               newSelectedObjects);
    };
}

// Where a record inserted into a list without a selection goes: a unit under the document's
// header (a unit without one would break the store's rule that every unit has a header), any
// other record into the one container that all records of the list share, if there is one.
TMXModelObject *containerWithoutSelection(const RecordListController &list)
{
    RecordStore *store = list.store();
    if (isUnit(list.entity())) {
        if (TMXDocumentHost *host = TMXDocumentHost::hostOf(store))
            return host->TMXheader();
        const QList<TMXModelObject_Header *> headers = TMXModelObject::headersInStore(store);
        return headers.isEmpty() ? nullptr : headers.first();
    }
    const RecordList shown = list.arrangedRecords();
    if (shown.isEmpty())
        return nullptr;
    TMXModelObject *shared = shown.first()->parent();
    const bool oneContainer = std::all_of(shown.begin(), shown.end(),
                                          [shared](const TMXModelObject *r) { return r->parent() == shared; });
    // Null as well when the records shown are all orphans, since their shared parent is null.
    return oneContainer ? shared : nullptr;
}

// Where a record inserted into the list goes: the container of the first selected record and
// next to the selection, or at the top of the one container the list shows. None when the
// record would belong to nothing, such as a variant inserted into a list of several units'
// variants with nothing selected: it would be an orphan no file or view holds.
struct InsertionPoint
{
    TMXModelObject *container = nullptr;
    // Stays 0, the top, when nothing is selected.
    qint64 index = 0;
};

std::optional<InsertionPoint> insertionPoint(const RecordListController &list, bool beforeSelection)
{
    const RecordList selected = list.selectedRecords();
    InsertionPoint point;
    if (selected.isEmpty()) {
        point.container = containerWithoutSelection(list);
    } else {
        point.container = selected.first()->parent();
        // Inserting takes the index of the first selected record, which then moves down, or the
        // one after the last. With records 4 to 6 selected, that is 4 before the selection and 7
        // after it.
        point.index = beforeSelection ? selected.first()->index() : selected.last()->index() + 1;
    }
    if (!point.container)
        return std::nullopt;
    return point;
}

// New records of `entity` from dictionary forms, numbered from `first`, with the container's
// other records numbered after them.
RecordList insertIndexedRecords(const EntityDescription &entity, const QList<QVariantMap> &dictionaries,
                                TMXModelObject *container, const QString &key, qint64 first, RecordStore &store)
{
    // Read before the loop creates anything: for units this is a fetch of the whole store, and the
    // new records would otherwise be found and renumbered as their own followers.
    const RecordList siblings = siblingsIn(entity, container, key, store);
    RecordList created;
    qint64 n = first;
    for (const QVariantMap &dictionary : dictionaries) {
        TMXModelObject *record = store.insertNewRecord(entity);
        qCDebug(lcStore) << "created a" << entity.name();
        attach(record, container, key);
        record->setIndex(n++);
        record->initFromDictionaryRepresentation(dictionary);
        created.append(record);
    }
    // `n` now stands one past the last new record. Pasting two records at 1 among siblings 0, 1
    // and 2 numbers the new ones 1 and 2, and the old 1 and 2 become 3 and 4.
    const RecordList following = withIndexAtLeast(siblings, first);
    qCDebug(lcStore).noquote() << QStringLiteral("insertion at %1 -- renumber %2 objects starting at %3")
                                      .arg(first)
                                      .arg(following.size())
                                      .arg(n);
    numberFrom(following, n);
    return created;
}
} // namespace

namespace RecordOrdering {
// Makes one record at the given index and returns it, or null when there is no store or the model
// has no such entity. It opens no undo group of its own.
TMXModelObject *createIndexedEntityWithEntityName(const QString &entityName, TMXModelObject *withContainer,
                                                  const QString &containerKey, qint64 withStartingIndex,
                                                  RecordStore *store)
{
    const EntityDescription *entity = store ? store->model().entity(entityName) : nullptr;
    if (!entity) {
        qCWarning(lcStore) << "cannot create a record of" << entityName;
        return nullptr;
    }
    // Room is made first, while the new record is not yet among the siblings. For index 1 among 0,
    // 1 and 2, the old 1 and 2 become 2 and 3, which leaves 1 free.
    numberFrom(withIndexAtLeast(siblingsIn(*entity, withContainer, containerKey, *store),
                                withStartingIndex),
               withStartingIndex + 1);
    TMXModelObject *record = store->insertNewRecord(*entity);
    record->setIndex(withStartingIndex);
    attach(record, withContainer, containerKey);
    return record;
}

// The insertion command of a list: finds the place from the selection, creates the record there
// and selects it afterwards. Creation and selection step share one undo group, so a single undo
// takes back both.
TMXModelObject *createIndexedEntityInArrayController(RecordListController *arrayController, bool beforeSelection,
                                                     const QString &actionName)
{
    RecordStore *store = arrayController ? arrayController->store() : nullptr;
    if (!store)
        return nullptr;
    const std::optional<InsertionPoint> point = insertionPoint(*arrayController, beforeSelection);
    if (!point) {
        qCWarning(lcStore) << "cannot insert a" << arrayController->entity().name()
                           << "here: nothing selected tells which record it belongs to";
        return nullptr;
    }
    // Kept from before the insertion, as this is the selection that undo brings back.
    const RecordList selected = arrayController->selectedRecords();
    store->beginUndoGroup(actionName);
    const QString entityName = arrayController->entity().name();
    TMXModelObject *record = createIndexedEntityWithEntityName(entityName, point->container, listKeyFor(entityName),
                                                               point->index, store);
    // A new record may not match the filter and would then be missing from the list that is to
    // select it.
    if (arrayController->clearsFilterPredicateOnInsertion())
        arrayController->setFilterPredicate({});
    // Selecting has to wait until the list holds the record, and the list takes it in only when
    // the store reports its changes. List and store are watched because either may be gone by the
    // time this runs.
    DeferredCalls::schedule({arrayController, "selectInsertedRecord", nullptr},
                            [list = QPointer(arrayController), records = QPointer(store), record] {
                                if (records)
                                    records->processPendingChanges(); // the list fetches the new record
                                if (list)
                                    list->setSelectedObjects({record});
                            });
    // Undo selects what was selected before, redo the new record.
    store->registerUndo(selectionStep(arrayController, selected, {record}));
    store->endUndoGroup();
    return record;
}

bool canCreateIndexedEntityInArrayController(const RecordListController *arrayController)
{
    // Before or after the selection changes only the index, not whether there is a container, so
    // either value gives the same answer.
    return arrayController && arrayController->store() && insertionPoint(*arrayController, true).has_value();
}

RecordList createIndexedEntitiesWithEntityName(const QString &entityName, const QMimeData *fromPasteboard,
                                               TMXModelObject *withContainer, const QString &containerKey,
                                               qint64 withStartingIndex, RecordStore *store)
{
    const EntityDescription *entity = store ? store->model().entity(entityName) : nullptr;
    if (!entity)
        return {};
    return pasteIndexedEntities(*entity, fromPasteboard, RecordClipboard::pasteboardDataNameForEntity(entityName),
                                withContainer, store, containerKey, withStartingIndex);
}

// Inserts the records found under the type, numbered from `startingAtIndex`, and returns them in
// the order of the data. The result is empty without a store, without data of that type, or when
// the data does not read back.
RecordList pasteIndexedEntities(const EntityDescription &entity, const QMimeData *fromPasteboard,
                                const QString &withPasteboardType, TMXModelObject *intoContainer,
                                RecordStore *inStore, const QString &forKey, qint64 startingAtIndex)
{
    if (!inStore || !fromPasteboard || !fromPasteboard->hasFormat(withPasteboardType))
        return {};
    qCDebug(lcStore) << "trying to paste" << withPasteboardType;
    const QList<QVariantMap> dictionaries = RecordClipboard::dictionaries(fromPasteboard, withPasteboardType);
    return insertIndexedRecords(entity, dictionaries, intoContainer, forKey, startingAtIndex, *inStore);
}

void deleteIndexedEntities(const QList<qsizetype> &positions, RecordListController *inArrayController,
                           const QString &actionName)
{
    RecordStore *store = inArrayController ? inArrayController->store() : nullptr;
    // Positions are rows of the list as arranged and filtered now, so they are turned into records
    // before anything changes. When none remain the command ends before opening an undo group.
    const RecordList doomed = store ? recordsAt(positions, inArrayController->arrangedRecords()) : RecordList();
    if (doomed.isEmpty())
        return;
    store->beginUndoGroup(actionName.isEmpty() ? QStringLiteral("Delete %1s").arg(inArrayController->entity().name())
                                               : actionName);
    // Undo selects the deleted records again; redo leaves nothing selected.
    store->registerUndo(selectionStep(inArrayController, doomed, {}));
    deleteIndexedEntitiesInArray(doomed);
    store->endUndoGroup();
}

void deleteIndexedEntities(const QList<qsizetype> &positions, const RecordList &inArray)
{
    deleteIndexedEntitiesInArray(recordsAt(positions, inArray), inArray);
}

// Each numbering's remaining records close up from the lowest index deleted in it; records of
// other containers keep their numbers.
void deleteIndexedEntitiesInArray(const RecordList &entities, const RecordList &)
{
    struct Numbering
    {
        // Any one record of the numbering, through which siblingsOf finds the others.
        const TMXModelObject *member;
        qint64 lowest;
    };
    QHash<std::pair<const void *, const void *>, Numbering> numberings;
    for (const TMXModelObject *record : entities) {
        // Such a record has no index to read and leaves no gap to close.
        if (record->isDeleted() || record->isFault())
            continue;
        // Units and orphans are numbered across the store, other records within their parent. The
        // entity is part of the key too, as one container numbers its notes and its props
        // separately.
        const void *scope = isUnit(record->entity()) || !record->parent() ? static_cast<const void *>(record->store())
                                                                          : record->parent();
        auto it = numberings.find({&record->entity(), scope});
        if (it == numberings.end())
            numberings.insert({&record->entity(), scope}, {record, record->index()});
        else
            it->lowest = std::min(it->lowest, record->index());
    }
    const QSet<TMXModelObject *> doomed(entities.begin(), entities.end());
    // Done before the deletion, while the member still has the parent and index that lead to its
    // siblings. Deleting 1 and 3 from 0 to 4 starts at 1: the records at 2 and 4 become 1 and 2.
    for (const Numbering &n : std::as_const(numberings))
        numberFrom(withIndexAtLeast(siblingsOf(*n.member), n.lowest, doomed), n.lowest);
    for (TMXModelObject *record : entities) {
        if (RecordStore *store = record->store())
            store->deleteRecord(record);
    }
}

// Moves the records at `positions` in front of the record that has index `toIndex` before the
// move, and returns them in list order. `inArray` should be in ascending index, since the records
// that stay are numbered in the order it gives them.
RecordList moveIndexedEntities(const QList<qsizetype> &positions, const RecordList &inArray, qint64 toIndex)
{
    const RecordList moved = recordsAt(positions, inArray);
    if (moved.isEmpty())
        return {};
    const QSet<TMXModelObject *> moving(moved.begin(), moved.end());
    RecordList order;
    for (TMXModelObject *r : inArray) {
        if (!moving.contains(r) && r->index() < toIndex)
            order.append(r);
    }
    // Moving A to index 3 in A0 B1 C2 D3 gives the order B, C, A, D, numbered 0 to 3. A lands at
    // 2, because its own departure moved B and C up.
    order.append(moved);
    for (TMXModelObject *r : inArray) {
        if (!moving.contains(r) && r->index() >= toIndex)
            order.append(r);
    }
    // The list keeps the numbers it had, handed out in the new order: records left out of the
    // list (filtered away) keep their places between them.
    QList<qint64> numbers;
    for (const TMXModelObject *r : inArray)
        numbers.append(r->index());
    // Sorted so that the smallest number goes to the first record of the new order: a filtered
    // list numbered 0, 4 and 7 still uses 0, 4 and 7 afterwards.
    std::sort(numbers.begin(), numbers.end());
    if (RecordStore *store = moved.first()->store())
        store->renumber(order, numbers);
    return moved;
}

// Shifts every unit above the given index by the same amount, so gaps between them stay as they
// are. With 4 and 2, the unit at 5 becomes 7 while the one at 4 stays. A negative `by` shifts them
// down.
void incrementIndexesOfTUsInStore(RecordStore *store, qint64 withIndexesGreaterThan, qint64 by)
{
    if (!store || by == 0)
        return;
    RecordList following;
    QList<qint64> indexes;
    for (TMXModelObject *r : store->fetch(store->model().tu())) {
        if (r->index() > withIndexesGreaterThan) {
            following.append(r);
            indexes.append(r->index() + by);
        }
    }
    store->renumber(following, indexes);
}

// Lets a command that changes records by other means put the selection into its undo. The current
// selection is not touched.
void registerSelectionUndo(RecordListController *arrayController, const RecordList &selectedOnUndo,
                           const RecordList &selectedOnRedo)
{
    if (RecordStore *store = arrayController ? arrayController->store() : nullptr)
        store->registerUndo(selectionStep(arrayController, selectedOnUndo, selectedOnRedo));
}

// What a selection step does when undo or redo runs it: arranges the list anew, selects
// `selectedObjects` and registers the reverse step.
void undoActionWithArrayControllerSelectionModification(RecordListController *arrayController,
                                                        const RecordList &selectedObjects,
                                                        const RecordList &newSelectedObjects)
{
    RecordStore *store = arrayController ? arrayController->store() : nullptr;
    if (!store)
        return;
    DeferredCalls::schedule({arrayController, "rearrangeObjects", nullptr}, [list = QPointer(arrayController)] {
        if (list)
            list->rearrangeObjects();
    });
    // The delay lets the deferred arrangement run first, so the records are in the list when they
    // are selected. The list is the timer's context object, so the call is dropped if the list is
    // destroyed meanwhile and the plain pointer is not used after that.
    QTimer::singleShot(s_selectionDelayMs, arrayController, [arrayController, selectedObjects] {
        arrayController->setSelectedObjects(objectsOf(selectedObjects));
    });
    // The two selections change places, so running the steps in turn alternates between them.
    store->registerUndo(selectionStep(arrayController, newSelectedObjects, selectedObjects));
}
} // namespace RecordOrdering
