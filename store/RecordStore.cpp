/*
 * Owns TMX records and handles their creation, deletion, renumbering, search, change reports and
 * undo. Records are made in pools, and deletion only flags them, so the addresses held by undo
 * steps stay good until reset() or destruction, both of which drop those steps first. Changes of
 * value are signalled at once, and while objectsDidChange has a listener they are also gathered in
 * lists that one deferred call reports together. An undo step calls the same functions again,
 * which register the opposite step. Stores are found by a 16-bit id in a table shared by the
 * process.
 */
#include "RecordStore.h"

#include "LanguageCodes_p.h"
#include "RecordAccess.h"
#include "RecordArena_p.h"
#include "RecordPool_p.h"
#include "UnitTracking_p.h"
#include "StoreLogging.h"
#include "TMXModelObject_Header.h"
#include "TMXModelObject_TU.h"
#include "TMXModelObject_TUV.h"

#include <foundation/DeferredCalls.h>
#include <foundation/UndoManager.h>

#include <QMetaMethod>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <vector>

namespace {
// Stores by id: records hold a 16-bit id rather than a pointer to keep them small.
std::vector<RecordStore *> &storesById()
{
    static std::vector<RecordStore *> stores{nullptr}; // id 0 is never used
    return stores;
}

// One resolver for the whole process, made on first use and empty until setOwnerResolver() fills
// it.
RecordStore::OwnerResolver &ownerResolver()
{
    static RecordStore::OwnerResolver resolver;
    return resolver;
}

// Records live in containers that never move them, one per record class; a deleted record
// stays until the store is reset, because undo may bring it back.
struct Pools
{
    RecordArena arena; // first: the records' destructors still read their tables in it
    RecordPool<TMXModelObject_Header> headers;
    RecordPool<TMXModelObject_TU> tus;
    RecordPool<TMXModelObject_TUV> tuvs;
    RecordPool<TMXModelObject> notes;
    RecordPool<TMXModelObject> props;

    void swap(Pools &other) noexcept
    {
        arena.swap(other.arena);
        headers.swap(other.headers);
        tus.swap(other.tus);
        tuvs.swap(other.tuvs);
        notes.swap(other.notes);
        props.swap(other.props);
    }

    // Deleted records still counted: room for a list of them all.
    size_t sizeOf(const EntityDescription &entity) const
    {
        const TMXModel &m = TMXModel::shared();
        if (&entity == &m.header())
            return headers.size();
        if (&entity == &m.tu())
            return tus.size();
        if (&entity == &m.tuv())
            return tuvs.size();
        if (&entity == &m.note())
            return notes.size();
        if (&entity == &m.prop())
            return props.size();
        return 0;
    }

    // Visits deleted records and faults too, in the order the records were made, so callers do the
    // filtering. Entities are told apart by address, and a description that is not one of these
    // five visits nothing.
    template<typename F>
    void forEachOf(const EntityDescription &entity, F f)
    {
        const TMXModel &m = TMXModel::shared();
        const auto walk = [&](auto &pool) { pool.forEach([&](auto &r) { f(static_cast<TMXModelObject *>(&r)); }); };
        if (&entity == &m.header())
            walk(headers);
        else if (&entity == &m.tu())
            walk(tus);
        else if (&entity == &m.tuv())
            walk(tuvs);
        else if (&entity == &m.note())
            walk(notes);
        else if (&entity == &m.prop())
            walk(props);
    }
};
} // namespace

struct RecordStore::Private
{
    explicit Private(RecordStore *store)
        : tracking(store)
    {
    }

    uint16_t id = 0;
    UndoManager ownUndoManager;
    // Starts at the store's own manager, which must therefore be declared before it. An outside
    // manager that gets destroyed turns this null, and undo is then off.
    QPointer<UndoManager> undoManager = &ownUndoManager;
    QList<QPointer<UndoManager>> managersUsed; // every manager that holds steps of this store's records
    Pools records;
    std::vector<TMXModelObject *> inserted, updated, deleted;
    // True while a deferred call is waiting, so that a burst of changes schedules just one.
    bool pendingScheduled = false;
    qint64 refusedLanguageCodes = 0;
    // Atomic because Qt may call connectNotify() from whichever thread makes the connection.
    std::atomic<int> listeners{0}; // connections to objectsDidChange
    UnitTracking::State tracking;
    bool tracksChanges() const { return listeners.load(std::memory_order_relaxed) > 0; }
};

// Takes the lowest id freed by a destroyed store, else a new one. With stores 1 and 3 alive, slot
// 2 is null and the next store gets 2. Ids end at 65535, the largest that fits in the 16 bits of a
// record.
RecordStore::RecordStore(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(this))
{
    auto &stores = storesById();
    const auto freeSlot = std::find(stores.begin() + 1, stores.end(), nullptr);
    if (freeSlot != stores.end()) {
        *freeSlot = this;
        d->id = uint16_t(freeSlot - stores.begin());
    } else {
        if (stores.size() > 0xFFFF)
            qFatal("too many record stores");
        d->id = uint16_t(stores.size());
        stores.push_back(this);
    }
}

RecordStore::~RecordStore()
{
    Q_EMIT aboutToBeDestroyed();
    DeferredCalls::cancelAll(this);
    forgetUndoSteps(); // they point at records about to go
    // Done before the members are destroyed, so storeWithId() already gives null for this id while
    // the records go.
    storesById()[d->id] = nullptr;
}

// Covers managers the store used earlier as well as the current one, since their steps still
// capture the store and its records. A manager destroyed meanwhile reads as null and is skipped.
void RecordStore::forgetUndoSteps()
{
    for (const QPointer<UndoManager> &manager : std::as_const(d->managersUsed)) {
        if (manager)
            manager->removeAllActions(this);
    }
    d->managersUsed.clear();
}

// The store is passed as the target of each step; this lets forgetUndoSteps() remove the store's
// steps and leave those of others in a shared manager.
void RecordStore::registerUndo(std::function<void()> step)
{
    if (!d->undoManager)
        return;
    if (!d->managersUsed.contains(d->undoManager))
        d->managersUsed.append(d->undoManager);
    d->undoManager->registerUndo(std::move(step), this);
}

// Whether anyone listens to the reports is asked for every record made; keep count. (Qt may
// call these with its connection lock held, so they must not ask it anything.)
void RecordStore::connectNotify(const QMetaMethod &signal)
{
    if (signal == QMetaMethod::fromSignal(&RecordStore::objectsDidChange))
        ++d->listeners;
}

void RecordStore::disconnectNotify(const QMetaMethod &signal)
{
    // A disconnection of everything names no signal: keep tracking, which costs only memory.
    if (signal == QMetaMethod::fromSignal(&RecordStore::objectsDidChange) && d->listeners > 0)
        --d->listeners;
}

RecordArena &RecordStore::arena()
{
    return d->records.arena;
}

UnitTracking::State &RecordStore::tracking()
{
    return d->tracking;
}

uint16_t RecordStore::id() const
{
    return d->id;
}

// Null for id 0, for an id not yet handed out and for a destroyed store. A freed id may later name
// a different store.
RecordStore *RecordStore::storeWithId(uint16_t id)
{
    const auto &stores = storesById();
    return id < stores.size() ? stores[id] : nullptr;
}

// The description must be the model's own object, since it is recognised by address. Headers,
// units and variants have classes of their own and go to their own functions; notes and props
// share one class but keep separate pools. An unknown entity gives a warning and null.
TMXModelObject *RecordStore::insertNewRecord(const EntityDescription &entity)
{
    const TMXModel &m = model();
    if (&entity == &m.header())
        return insertNewHeader();
    if (&entity == &m.tu())
        return insertNewTU();
    if (&entity == &m.tuv())
        return insertNewTUV();
    RecordPool<TMXModelObject> *pool = &entity == &m.note() ? &d->records.notes : &entity == &m.prop() ? &d->records.props : nullptr;
    if (!pool) {
        qCWarning(lcStore) << "no entity" << entity.name() << "in the TMX model";
        return nullptr;
    }
    TMXModelObject *r = pool->emplace(RecordStorePasskey(), d->id, &entity);
    // Clearing a flag that is not set is no waste: this call lists the new record as inserted and
    // registers the undo of its creation.
    setDeleted(r, false);
    return r;
}

TMXModelObject *RecordStore::insertNewRecord(QStringView entityName)
{
    const EntityDescription *entity = model().entity(entityName);
    if (!entity) {
        qCWarning(lcStore) << "no entity named" << entityName;
        return nullptr;
    }
    return insertNewRecord(*entity);
}

TMXModelObject_Header *RecordStore::insertNewHeader()
{
    auto *r = d->records.headers.emplace(RecordStorePasskey(), d->id, &model().header());
    setDeleted(r, false);
    return r;
}

TMXModelObject_TU *RecordStore::insertNewTU()
{
    auto *r = d->records.tus.emplace(RecordStorePasskey(), d->id, &model().tu());
    d->tracking.unitInserted(r);
    setDeleted(r, false);
    return r;
}

TMXModelObject_TUV *RecordStore::insertNewTUV()
{
    auto *r = d->records.tuvs.emplace(RecordStorePasskey(), d->id, &model().tuv());
    setDeleted(r, false);
    return r;
}

// Insertion and deletion are each other's undo; a record inserted anew counts as inserted.
void RecordStore::setDeleted(TMXModelObject *record, bool deleted)
{
    if (deleted)
        record->m_flags |= TMXModelObject::Deleted;
    else
        record->m_flags &= uint8_t(~TMXModelObject::Deleted);
    // Nobody to tell: no list to keep (a loaded memory would keep one entry per record).
    if (d->tracksChanges()) {
        (deleted ? d->deleted : d->inserted).push_back(record);
        schedulePendingChanges();
    }
    if (!d->undoManager)
        return; // a load inserts millions of records without undo
    // Undoing an insertion goes through deleteRecord(), so that children and links are dealt with
    // as well. Undoing a deletion revives this record alone, because each child was flagged by its
    // own call and has its own step.
    registerUndo([this, record, deleted] {
        if (deleted)
            setDeleted(record, false);
        else
            deleteRecord(record);
    });
}

// Works depth first: the to-many children, then the links to the record, then the record itself. A
// unit with two variants thus has both variants flagged before the unit. Null, already deleted and
// foreign records are ignored, so a record reached twice is deleted once.
void RecordStore::deleteRecord(TMXModelObject *record)
{
    if (!record || record->isDeleted() || record->store() != this)
        return;
    for (const PropertyDescription &p : record->entity().properties()) {
        if (p.isRelationship() && p.toMany) {
            for (TMXModelObject *child : record->records(p.name))
                deleteRecord(child);
        }
    }
    // Units are not deleted by this step: those that name the header as parent only lose that
    // link. The walk covers every unit in the pool, deleted ones included.
    if (&record->entity() == &model().header()) {
        d->records.tus.forEach([&](TMXModelObject_TU &tu) {
            if (tu.parent() == record)
                tu.setValue(u"parent", QVariant::fromValue<TMXModelObject *>(nullptr));
        });
    }
    // An entity with a parent relationship is detached from its own side. For others, the
    // container's to-many relationships that take this entity are gone through and the record is
    // removed from them.
    if (TMXModelObject *container = record->parent()) {
        if (record->entity().parentRelationship())
            record->setValue(u"parent", QVariant::fromValue<TMXModelObject *>(nullptr));
        else
            for (const PropertyDescription &p : container->entity().properties()) {
                if (p.isRelationship() && p.toMany && p.destination == record->entity().name())
                    container->removeRecord(p.name, record);
            }
    }
    // Comes last because undo runs the steps backwards: the record is revived before its children
    // are.
    setDeleted(record, true);
}

RecordStore::RecordList RecordStore::fetch(const EntityDescription &entity, const Predicate &filter,
                                           const QList<SortDescriptor> &ordering) const
{
    const RecordAccess &access = *RecordAccess::shared();
    RecordList result;
    // A filter that accepts everything is not evaluated per record. The pool's size, which counts
    // deleted records, then serves as an upper bound that spares the list from regrowing.
    const bool everything = filter.acceptsEverything();
    if (everything)
        result.reserve(qsizetype(d->records.sizeOf(entity)));
    d->records.forEachOf(entity, [&](TMXModelObject *r) {
        if (!r->isDeleted() && !r->isFault() && (everything || filter.evaluate(r, access)))
            result.append(r);
    });
    SortDescriptor::sort(result, ordering, access);
    return result;
}

// Walks the whole pool on each call, so the cost grows with the records made since the last reset,
// not with those still live.
qsizetype RecordStore::count(const EntityDescription &entity) const
{
    qsizetype n = 0;
    d->records.forEachOf(entity, [&](TMXModelObject *r) { n += !r->isDeleted() && !r->isFault(); });
    return n;
}

// A deleted unit still counts as held, because its memory stays in the pool. After reset() the
// pool is a new, empty one.
bool RecordStore::holdsUnit(const void *address) const
{
    return d->records.tus.holds(address);
}

QVariantList RecordStore::distinctValues(const EntityDescription &entity, QStringView attribute) const
{
    QVariantList values;
    const PropertyDescription *p = entity.attribute(attribute);
    if (!p)
        return values;
    if (p->storage == PropertyDescription::Storage::Language) {
        // Shared codes compare by id: no string is touched per variant, and no hash either, since
        // a store holds millions of variants and ids are small.
        std::vector<bool> seen;
        d->records.tuvs.forEach([&](const TMXModelObject_TUV &tuv) {
            if (tuv.isDeleted() || tuv.isFault())
                return;
            // Ids 2, 0, 2 grow the vector to three entries and leave true, false, true.
            if (tuv.m_language >= seen.size())
                seen.resize(size_t(tuv.m_language) + 1);
            seen[tuv.m_language] = true;
        });
        // The result follows the order of the ids, not that of the variants. Id 0 yields a null
        // QVariant instead of a code.
        for (uint32_t id = 0; id < seen.size(); ++id) {
            if (seen[id])
                values.append(id == 0 ? QVariant() : QVariant(LanguageCodes::code(id)));
        }
        return values;
    }
    // Values are equal when their texts are, so a null and an empty string count as one. The first
    // value met is returned, with its own type.
    QSet<QString> seen;
    d->records.forEachOf(entity, [&](TMXModelObject *r) {
        if (r->isDeleted() || r->isFault())
            return;
        const QVariant v = r->storedValue(*p);
        if (!seen.contains(v.toString())) {
            seen.insert(v.toString());
            values.append(v);
        }
    });
    return values;
}

UndoManager *RecordStore::undoManager() const
{
    return d->undoManager;
}

// Null switches undo recording off. Steps already held by the previous manager stay there and are
// still dropped by forgetUndoSteps().
void RecordStore::setUndoManager(UndoManager *undoManager)
{
    d->undoManager = undoManager;
}

// Needs a matching endUndoGroup() while the same manager is set, since both calls ask for the
// current one.
void RecordStore::beginUndoGroup(const QString &actionName)
{
    if (!d->undoManager)
        return;
    d->undoManager->beginUndoGrouping();
    d->undoManager->setActionName(actionName);
}

void RecordStore::endUndoGroup()
{
    if (d->undoManager)
        d->undoManager->endUndoGrouping();
}

// Writes the indexes directly and reports them in one signal instead of one per record. Records
// already in place are skipped: A, B, C at 0, 1, 2 given 1, 0, 2 moves A and B and keeps 0, 1 as
// `before`. Null, fault and foreign records are passed over, and so are entries beyond the shorter
// list.
void RecordStore::renumber(const RecordList &records, const QList<qint64> &indexes)
{
    RecordList moved;
    QList<qint64> before;
    for (qsizetype i = 0; i < records.size() && i < indexes.size(); ++i) {
        TMXModelObject *r = records.at(i);
        if (!r || r->isFault() || r->store() != this || r->index() == indexes.at(i))
            continue;
        moved.append(r);
        before.append(r->index());
        r->m_index = int32_t(indexes.at(i));
        markUpdated(r);
    }
    if (moved.isEmpty())
        return;
    // The step runs this function with the old indexes, which in turn registers the way forward as
    // redo.
    if (d->undoManager)
        registerUndo([this, moved, before] { renumber(moved, before); });
    Q_EMIT recordsRenumbered(moved);
}

// Belongs before the write, so that observers can still read the old value; announceDidChange()
// with the same key follows the write.
void RecordStore::announceWillChange(TMXModelObject *record, const QString &key)
{
    Q_EMIT recordWillChange(record, key);
    announceDependents(record, key, false);
}

void RecordStore::announceDidChange(TMXModelObject *record, const QString &key)
{
    markUpdated(record);
    Q_EMIT recordDidChange(record, key);
    announceDependents(record, key, true);
    // The unit tracking hears only of variants, and only after the observers have been told.
    if (record->entity().recordClass() == EntityDescription::RecordClass::TUV)
        d->tracking.variantChanged(static_cast<TMXModelObject_TUV *>(record), key);
}

// Derived values change with what they are made of: each is announced once, right after the
// value it comes from.
void RecordStore::announceDependents(TMXModelObject *record, const QString &key, bool did)
{
    using Class = EntityDescription::RecordClass;
    struct Dependency
    {
        Class recordClass;
        QString changed;
        QStringList dependents; // with what depends on them in turn
    };
    // Dependents are listed in full because the lookup does not recurse: a change of `tuvs` names
    // displayName itself and does not reach it through sourceLanguageTuv. A pair of class and key
    // may have one row only, since the search stops at the first match.
    static const Dependency dependencies[] = {
        {Class::TU, QStringLiteral("tuvs"),
         {QStringLiteral("sourceLanguageTuv"), QStringLiteral("targetLanguageTuv"),
          QStringLiteral("segValuesAsLanguageKeyedDictionary"), QStringLiteral("variantsAsLanguageKeyedDictionary"),
          QStringLiteral("sourceLanguageText"), QStringLiteral("targetLanguageText"), QStringLiteral("displayName")}},
        {Class::TU, QStringLiteral("sourceLanguageTuv"), {QStringLiteral("sourceLanguageText"), QStringLiteral("displayName")}},
        {Class::TU, QStringLiteral("targetLanguageTuv"), {QStringLiteral("targetLanguageText"), QStringLiteral("displayName")}},
        {Class::TUV, QStringLiteral("segValue"), {QStringLiteral("charCount"), QStringLiteral("wordCount")}},
    };
    static const QMetaMethod willChange = QMetaMethod::fromSignal(&RecordStore::derivedValueWillChange);
    static const QMetaMethod didChange = QMetaMethod::fromSignal(&RecordStore::derivedValueDidChange);
    // Spares the table search when nobody listens, as this runs both before and after an announced
    // change.
    if (!isSignalConnected(did ? didChange : willChange))
        return;
    const Class recordClass = record->entity().recordClass();
    for (const Dependency &dependency : dependencies) {
        if (dependency.recordClass != recordClass || key != dependency.changed)
            continue;
        for (const QString &dependent : dependency.dependents) {
            if (did)
                Q_EMIT derivedValueDidChange(record, dependent);
            else
                Q_EMIT derivedValueWillChange(record, dependent);
        }
        return;
    }
}

// The flag keeps a record in the list once, however many of its values change before the next
// report. processPendingChanges() clears it, and later changes are listed again.
void RecordStore::markUpdated(TMXModelObject *record)
{
    if (!d->tracksChanges() || (record->m_flags & TMXModelObject::PendingUpdate))
        return;
    record->m_flags |= TMXModelObject::PendingUpdate;
    d->updated.push_back(record);
    schedulePendingChanges();
}

void RecordStore::schedulePendingChanges()
{
    if (d->pendingScheduled)
        return;
    d->pendingScheduled = true;
    // The pair of store and name is the key under which processPendingChanges() and reset() cancel
    // this call, so all three must spell it alike.
    DeferredCalls::schedule({this, "processPendingChanges", nullptr}, [this] { processPendingChanges(); });
}

qint64 RecordStore::refusedLanguageCodes() const
{
    return d->refusedLanguageCodes;
}

// Counts each refusal but warns at the first only. reset() zeroes the count, after which a refusal
// warns again.
void RecordStore::noteRefusedLanguageCode()
{
    if (d->refusedLanguageCodes++ == 0)
        qCWarning(lcStore) << "too many distinct language codes: no more can be kept";
}

void RecordStore::processPendingChanges()
{
    // A direct call reports at once, and the call still waiting is then no longer needed.
    DeferredCalls::cancel({this, "processPendingChanges", nullptr});
    d->pendingScheduled = false;
    if (d->inserted.empty() && d->updated.empty() && d->deleted.empty())
        return;
    const auto take = [](std::vector<TMXModelObject *> &from) {
        RecordList list(from.begin(), from.end());
        std::vector<TMXModelObject *>().swap(from); // a load's worth of entries is not kept
        return list;
    };
    // The lists are emptied and the flags cleared before the signal goes out, so changes made by a
    // listener start a new batch. A record both made and changed within one batch appears in both
    // lists.
    const RecordList inserted = take(d->inserted);
    RecordList updated = take(d->updated);
    const RecordList deleted = take(d->deleted);
    for (TMXModelObject *r : updated)
        r->m_flags &= uint8_t(~TMXModelObject::PendingUpdate);
    Q_EMIT objectsDidChange(inserted, updated, deleted);
}

void RecordStore::reset()
{
    Q_EMIT willReset();
    DeferredCalls::cancel({this, "processPendingChanges", nullptr});
    d->pendingScheduled = false;
    d->inserted.clear();
    d->updated.clear();
    d->deleted.clear();
    forgetUndoSteps(); // they point at the records
    d->tracking.clear();
    d->refusedLanguageCodes = 0;
    // The records become faults now; their memory goes at the next turn of the event loop,
    // so whoever still holds one in this turn can ask it whether it is a fault.
    auto graveyard = std::make_shared<Pools>();
    // The store has empty pools and a fresh arena from here on, so new records can be made while
    // the old ones wait to be freed.
    graveyard->swap(d->records);
    for (const EntityDescription *e : model().entities())
        graveyard->forEachOf(*e, [](TMXModelObject *r) { r->dropValues(); });
    // The empty function does its work by holding the pointer: the old pools live as long as it
    // does. Their address in the key keeps two resets within one turn from sharing a call.
    DeferredCalls::schedule({graveyard.get(), "free", nullptr}, [graveyard] {});
    Q_EMIT didReset();
}

void RecordStore::setOwnerResolver(OwnerResolver resolver)
{
    ownerResolver() = std::move(resolver);
}

// Null when the store is null or no resolver has been set.
QObject *RecordStore::ownerOf(const RecordStore *store)
{
    const OwnerResolver &resolver = ownerResolver();
    return resolver && store ? resolver(store) : nullptr;
}
