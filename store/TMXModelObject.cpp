/*
 * Gives records of every entity their common behaviour: values read and written by property or
 * key, moves between containers, undo, and the turn into a fault. A property's storage decides
 * whether storedValue and storeValue use a field of the record class or a slot in a table made in
 * the store's arena. The primitive calls write without telling anyone, while setValue,
 * insertRecord, removeRecord and setParentObserved put announcements around the change and
 * register its reverse. A record knows its store only by number. Once it is a fault, its stored
 * values read as unset and writes do nothing.
 */
#include "TMXModelObject.h"

#include "LanguageCodes_p.h"
#include "RecordSlots_p.h"
#include "RecordStore.h"
#include "StoreLogging.h"
#include "StoreSettings.h"
#include "TMXDate.h"
#include "TMXModel.h"
#include "TMXModelObject_Header.h"
#include "TMXModelObject_TU.h"
#include "TMXModelObject_TUV.h"

#include <foundation/Settings.h>
#include <foundation/UndoManager.h>

#include <QCoreApplication>

namespace {
using Storage = PropertyDescription::Storage;

template<typename T>
QVariant recordValue(T *record)
{
    return QVariant::fromValue(static_cast<TMXModelObject *>(record));
}

template<typename List>
TMXModelObject::RecordList recordList(const List &records)
{
    return TMXModelObject::RecordList(records.begin(), records.end());
}
} // namespace

TMXModelObject::TMXModelObject(const RecordStorePasskey &, uint16_t storeId, const EntityDescription *entity)
    : m_storeId(storeId)
    , m_entityKind(entity->modelPosition())
{
}

// The record holds a small number instead of a pointer, so it relies on the model keeping its
// entities in the same order.
const EntityDescription &TMXModelObject::entity() const
{
    return *TMXModel::shared().entities().at(m_entityKind);
}

TMXModelObject::~TMXModelObject()
{
    // The table's own room belongs to the arena and isn't freed here. This is for what slots hold
    // outside it, such as the lists sparseList makes with `new`.
    if (m_slots)
        m_slots->releaseAll();
}

RecordArena *TMXModelObject::arena() const
{
    // Null for a fault or when the store isn't found; slotFor relies on this to make no slot for
    // such a record.
    RecordStore *s = isFault() ? nullptr : store();
    return s ? &s->arena() : nullptr;
}

RecordStore *TMXModelObject::store() const
{
    // Looked up by number on each call, so a record keeps no pointer that could outlast its store.
    return RecordStore::storeWithId(m_storeId);
}

TMXModelObject_Header *TMXModelObject::header() const
{
    const TMXModelObject *r = this;
    // A variant climbs through its unit to the header, and a header finds itself. A record whose
    // chain of parents ends before a header gives null.
    while (r && r->entity().recordClass() != EntityDescription::RecordClass::Header)
        r = r->m_parent;
    return static_cast<TMXModelObject_Header *>(const_cast<TMXModelObject *>(r));
}

QVariant TMXModelObject::storedValue(const PropertyDescription &p) const
{
    switch (p.storage) {
    case Storage::Index:
        return qint64(m_index);
    case Storage::Parent:
        return recordValue(m_parent);
    case Storage::Variants:
        // Copied into a list of base pointers on every read, so changing the result doesn't change
        // the unit.
        return QVariant::fromValue(recordList(static_cast<const TMXModelObject_TU *>(this)->m_tuvs));
    case Storage::Language: {
        // An unset language reads as an invalid variant, as does a missing text below, so callers
        // can tell "not set" from a value.
        const QString &code = LanguageCodes::code(static_cast<const TMXModelObject_TUV *>(this)->m_language);
        return code.isNull() ? QVariant() : QVariant(code);
    }
    case Storage::Segment: {
        const auto *tuv = static_cast<const TMXModelObject_TUV *>(this);
        return tuv->m_text ? QVariant(tuv->segValue()) : QVariant();
    }
    case Storage::SourceLanguage:
        return static_cast<const TMXModelObject_Header *>(this)->m_sourceLanguage;
    case Storage::TargetLanguage:
        return static_cast<const TMXModelObject_Header *>(this)->m_targetLanguage;
    case Storage::FuzzyLanguageCodes:
        return static_cast<const TMXModelObject_Header *>(this)->m_fuzzyLanguageCodes;
    case Storage::FilePath:
        return static_cast<const TMXModelObject_Header *>(this)->m_filePath;
    case Storage::Document:
        return QVariant::fromValue(static_cast<QObject *>(static_cast<const TMXModelObject_Header *>(this)->m_document));
    case Storage::Sparse:
        break;
    }
    if (const RecordSlot *slot = slotFor(p))
        return slot->value();
    // A list without a slot reads as an empty list, not as an invalid value. A key path through
    // `notes` on a record without notes therefore gives an empty list too.
    if (p.isRelationship() && p.toMany)
        return QVariant::fromValue(RecordList{});
    return p.defaultValue;
}

// Gives the text without going through a variant where it can. The view points into the record's
// own text or a language code, or into `scratch` when the text had to be made from another type,
// so it must not be used after the record changes or `scratch` goes. No value at all means the
// property isn't set, while an empty view means it is set to nothing.
std::optional<QStringView> TMXModelObject::storedText(const PropertyDescription &p, QString &scratch) const
{
    if (isFault())
        return std::nullopt;
    const auto made = [&](const QVariant &value) -> std::optional<QStringView> {
        if (!value.isValid())
            return std::nullopt;
        scratch = p.type == PropertyDescription::Type::Date ? TMXDate::toString(value.toDateTime()) : value.toString();
        return QStringView(scratch);
    };
    switch (p.storage) {
    case Storage::Sparse:
        if (const RecordSlot *slot = slotFor(p)) {
            // A text slot without characters still counts as set, so it yields an empty view that
            // is not null.
            if (slot->kind == RecordSlot::Text)
                return slot->text ? slot->textView() : QStringView(u"");
            return made(slot->value());
        }
        return made(p.defaultValue);
    case Storage::Language: {
        const QString &code = LanguageCodes::code(static_cast<const TMXModelObject_TUV *>(this)->m_language);
        return code.isNull() ? std::nullopt : std::optional<QStringView>(code);
    }
    case Storage::Segment: {
        const auto *tuv = static_cast<const TMXModelObject_TUV *>(this);
        return tuv->m_text ? std::optional<QStringView>(tuv->segView()) : std::nullopt;
    }
    default:
        return made(storedValue(p));
    }
}

// The silent write behind the primitive calls and setValue. Its callers have to rule out a fault
// first, since most branches write to the fields without asking.
void TMXModelObject::storeValue(const PropertyDescription &p, const QVariant &value)
{
    switch (p.storage) {
    case Storage::Index:
        m_index = int32_t(value.toLongLong());
        return;
    case Storage::Parent:
        attachPrimitive(value.value<TMXModelObject *>());
        return;
    case Storage::Variants: {
        auto *tu = static_cast<TMXModelObject_TU *>(this);
        // Goes through a copy, because attachPrimitive takes each variant out of m_tuvs while the
        // loop runs.
        for (TMXModelObject_TUV *old : TMXModelObject_TU::TuvList(tu->m_tuvs))
            old->attachPrimitive(nullptr);
        for (TMXModelObject *r : value.value<RecordList>())
            r->attachPrimitive(this);
        return;
    }
    case Storage::Language:
        storeLanguage(*static_cast<TMXModelObject_TUV *>(this), value.toString());
        return;
    case Storage::Segment:
        static_cast<TMXModelObject_TUV *>(this)->storeSegValue(value.toString());
        return;
    case Storage::SourceLanguage:
        static_cast<TMXModelObject_Header *>(this)->m_sourceLanguage = value.toString();
        return;
    case Storage::TargetLanguage:
        static_cast<TMXModelObject_Header *>(this)->m_targetLanguage = value.toString();
        return;
    case Storage::FuzzyLanguageCodes:
        static_cast<TMXModelObject_Header *>(this)->m_fuzzyLanguageCodes = value.toBool();
        return;
    case Storage::FilePath:
        static_cast<TMXModelObject_Header *>(this)->m_filePath = value.toString();
        return;
    case Storage::Document:
        static_cast<TMXModelObject_Header *>(this)->m_document = value.value<QObject *>();
        return;
    case Storage::Sparse:
        break;
    }
    if (p.isRelationship() && p.toMany) {
        // Lists are changed by attaching and detaching their records, not by assigning the slot,
        // so that each record's parent agrees with the list it is in. The loop needs a copy here
        // too, as detaching shortens the list.
        if (RecordList *old = sparseList(p, false)) {
            for (TMXModelObject *r : RecordList(*old))
                r->attachPrimitive(nullptr);
        }
        for (TMXModelObject *r : value.value<RecordList>())
            r->attachPrimitive(this);
        return;
    }
    // An invalid value erases the slot, and the property then reads as its default again. Passing
    // `false` avoids making a slot only to erase it.
    if (!value.isValid()) {
        if (RecordSlot *slot = slotFor(p, false))
            m_slots->erase(slot);
        return;
    }
    if (RecordSlot *slot = slotFor(p, true))
        slot->assign(value, *arena());
}

const RecordSlot *TMXModelObject::slotFor(const PropertyDescription &p) const
{
    return m_slots ? m_slots->find(p.position) : nullptr;
}

// The slot of `p`, made (empty, as a text) when there is none and `create` is set; none for a fault.
RecordSlot *TMXModelObject::slotFor(const PropertyDescription &p, bool create)
{
    if (RecordSlot *slot = m_slots ? m_slots->find(p.position) : nullptr)
        return slot;
    RecordArena *room = create ? arena() : nullptr;
    if (!room)
        return nullptr;
    // The table starts with room for 2 slots and doubles when full, so the third value leads to
    // room for 4 and the fifth to room for 8. A slot pointer taken before this call may not be
    // used after it.
    if (!m_slots || m_slots->count == m_slots->capacity)
        m_slots = RecordSlotTable::make(m_slots, m_slots ? m_slots->capacity * 2 : 2, *room);
    RecordSlot *slot = m_slots->end();
    ++m_slots->count;
    slot->property = p.position;
    slot->kind = RecordSlot::Text;
    slot->length = 0;
    slot->text = nullptr;
    return slot;
}

// Makes room for `count` more slots in one go. Five values on a record without slots get a table
// of 5 at once instead of passing through 2, 4 and 8. With 3 of 4 slots used, asking for 5 more
// makes a table of 8; if the room is already there, nothing happens.
void TMXModelObject::reservePrimitiveValues(int count)
{
    RecordArena *room = arena();
    if (room && count > 0 && (!m_slots || m_slots->capacity < m_slots->count + uint32_t(count)))
        m_slots = RecordSlotTable::make(m_slots, (m_slots ? m_slots->count : 0) + uint32_t(count), *room);
}

void TMXModelObject::setPrimitiveText(const PropertyDescription &property, QStringView text)
{
    if (property.storage == Storage::Segment) {
        if (!isFault())
            static_cast<TMXModelObject_TUV *>(this)->storeSegValue(text);
    } else if (property.storage == Storage::Sparse) {
        // No test for a fault is needed in this branch, since a fault has no table and slotFor
        // makes none for it. The branches for the segment and the language write to fields and
        // have to ask.
        if (RecordSlot *slot = slotFor(property, true))
            slot->setText(text, *arena());
    } else if (property.storage == Storage::Language) {
        if (!isFault())
            storeLanguage(*static_cast<TMXModelObject_TUV *>(this), text);
    } else {
        setPrimitiveValue(property, text.toString());
    }
}

// Moves the record under another container without telling anyone: the primitive form of
// setting `parent`, which keeps the container's list of variants, notes or props in step. The
// record goes to `position` in the list, or at its end.
void TMXModelObject::attachPrimitive(TMXModelObject *newParent, qsizetype position)
{
    // A record that is already in this container stays at its place, even when another `position`
    // is given.
    if (m_parent == newParent || !canBelongTo(newParent))
        return;
    const bool isVariant = entity().recordClass() == EntityDescription::RecordClass::TUV;
    // Has to happen while m_parent is still the old container, as the list is found through it.
    // For a unit containerList gives null, because a header declares no list of units, so moving a
    // unit changes only its parent pointer.
    if (m_parent && isVariant)
        static_cast<TMXModelObject_TU *>(m_parent)->m_tuvs.removeOne(static_cast<TMXModelObject_TUV *>(this));
    else if (RecordList *list = m_parent ? m_parent->containerList(*this, false) : nullptr)
        list->removeOne(this);
    m_parent = newParent;
    if (!newParent)
        return;
    if (isVariant)
        static_cast<TMXModelObject_TUV *>(this)->setFollowed(true); // followed from the moment it joins
    // In a list of three, position 1 puts the record before the former second one, while 3,
    // anything above it, or -1 appends.
    const auto insert = [position](auto &list, auto *item) {
        if (position >= 0 && position < list.size())
            list.insert(position, item);
        else
            list.append(item);
    };
    if (isVariant) {
        insert(static_cast<TMXModelObject_TU *>(newParent)->m_tuvs, static_cast<TMXModelObject_TUV *>(this));
    } else if (RecordList *list = newParent->containerList(*this, true)) {
        insert(*list, this);
    }
}

// The list of notes or props of this record that `child` belongs in, or none.
TMXModelObject::RecordList *TMXModelObject::containerList(const TMXModelObject &child, bool create)
{
    const PropertyDescription *p = listPropertyFor(child);
    return p ? sparseList(*p, create) : nullptr;
}

TMXModelObject::RecordList *TMXModelObject::sparseList(const PropertyDescription &p, bool create)
{
    // The slot holds a pointer to a list on the heap, so the list stays where it is when the slot
    // table grows.
    RecordSlot *slot = m_slots ? m_slots->find(p.position) : nullptr;
    if (slot && slot->kind == RecordSlot::List)
        return slot->list;
    if (!create || !(slot = slotFor(p, true)))
        return nullptr;
    // slotFor makes a new slot as an empty text, so it is turned into a list here. Whatever a slot
    // of another kind still held is let go first.
    slot->release();
    slot->kind = RecordSlot::List;
    slot->list = new RecordList;
    return slot->list;
}

// Stored properties are looked for before derived values. Only the stored ones are checked for a
// fault: a derived getter is called on a fault as well and has to cope with fields that were
// emptied.
QVariant TMXModelObject::value(QStringView key) const
{
    if (const PropertyDescription *p = entity().property(key))
        return isFault() ? QVariant() : storedValue(*p);
    if (const DerivedValueDescription *derived = entity().derivedValue(key))
        return derived->get(*this);
    qCDebug(lcStore) << entity().name() << "has no value" << key;
    return {};
}

QVariant TMXModelObject::primitiveValue(const PropertyDescription &property) const
{
    return isFault() ? QVariant() : storedValue(property);
}

QVariant TMXModelObject::primitiveValue(QStringView key) const
{
    const PropertyDescription *p = entity().property(key);
    return p && !isFault() ? storedValue(*p) : QVariant();
}

// Takes the part before the first dot and hands the rest to the record or records found there. A
// list spreads the rest over its members: for a unit whose variants have 2 notes and 1 note,
// "tuvs.notes.nodeValue" gives 3 values. A single record that is missing ends the path with an
// invalid value.
QVariant TMXModelObject::valueForKeyPath(QStringView keyPath) const
{
    const qsizetype dot = keyPath.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return value(keyPath);
    const QVariant first = value(keyPath.first(dot));
    const QStringView rest = keyPath.sliced(dot + 1);
    if (first.metaType() == QMetaType::fromType<RecordList>()) {
        QVariantList values;
        for (const TMXModelObject *r : first.value<RecordList>()) {
            const QVariant v = r->valueForKeyPath(rest);
            if (v.metaType() == QMetaType::fromType<QVariantList>())
                values.append(v.toList()); // "tuvs.notes.nodeValue": one flat list
            else
                values.append(v);
        }
        // A member without the value adds an invalid entry instead of being left out, so
        // "tuvs.segValue" has one entry for each variant, in their order.
        return values;
    }
    const auto *next = first.value<TMXModelObject *>();
    return next ? next->valueForKeyPath(rest) : QVariant();
}

void TMXModelObject::setPrimitiveValue(const PropertyDescription &property, const QVariant &value)
{
    if (!isFault())
        storeValue(property, value);
}

// attachPrimitive still checks that the record may belong there, so an unfit parent leaves it
// where it was.
void TMXModelObject::setPrimitiveParent(TMXModelObject *parent)
{
    if (!isFault())
        attachPrimitive(parent);
}

void TMXModelObject::setPrimitiveValue(QStringView key, const QVariant &value)
{
    if (isFault())
        return;
    if (const PropertyDescription *p = entity().property(key)) {
        storeValue(*p, value);
        return;
    }
    qCWarning(lcStore) << entity().name() << "has no property" << key;
}

// The write that observers and undo learn of. The parent, the text and the lists go to calls that
// see to this themselves; the remaining properties share the steps at the end.
void TMXModelObject::setValue(QStringView key, const QVariant &value)
{
    if (isFault())
        return; // its store has let it go
    const PropertyDescription *p = entity().property(key);
    if (!p) {
        const DerivedValueDescription *derived = entity().derivedValue(key);
        if (derived && derived->set)
            derived->set(*this, value);
        else
            qCWarning(lcStore) << entity().name() << "has no property" << key;
        return;
    }
    if (p->storage == Storage::Parent) {
        setParentObserved(value.value<TMXModelObject *>(), -1);
        return;
    }
    if (p->storage == Storage::Segment) {
        auto *tuv = static_cast<TMXModelObject_TUV *>(this);
        tuv->setSegText(tuv->segText().edited(value.toString())); // the tags go with the text, also on undo
        return;
    }
    if (p->isRelationship() && p->toMany) {
        // The list is changed by its difference, so records in both lists stay as they are and the
        // order of `wanted` isn't taken over. With notes 1, 2, 3 and 3, 1, 4 wanted, 2 is removed
        // and 4 appended, which leaves 1, 3, 4. Each removal and addition is announced and undone
        // on its own.
        const RecordList wanted = value.value<RecordList>();
        for (TMXModelObject *r : records(key)) {
            if (!wanted.contains(r))
                removeRecord(key, r);
        }
        const RecordList now = records(key);
        for (TMXModelObject *r : wanted) {
            if (!now.contains(r))
                addRecord(key, r);
        }
        return;
    }
    // Read before the write, as it is what undo puts back. If the property wasn't set this is an
    // invalid value, and storing that erases the slot again.
    const QVariant old = storedValue(*p);
    announceWillChange(p->name);
    storeValue(*p, value);
    // Undoing runs setValue again, which announces the change and registers the opposite step in
    // its turn. The step holds a bare pointer, so the record must outlive it, though it may have
    // become a fault by then; setValue does nothing in that case.
    registerUndo([this, name = p->name, old] { setValue(name, old); });
    announceDidChange(p->name);
}

void TMXModelObject::removeAttributes()
{
    const bool isVariant = entity().recordClass() == EntityDescription::RecordClass::TUV;
    for (const PropertyDescription &p : entity().properties()) {
        if (!p.isAttribute() || p.transient)
            continue;
        // A unit has no required attributes, so all of its attributes are cleared, while a header,
        // note or prop keeps its required ones. Asking whether the value is set spares an
        // announcement and an undo step for each attribute that was empty anyway.
        const bool keep = isVariant ? p.storage == Storage::Language || p.storage == Storage::Segment : !p.optional;
        if (!keep && storedValue(p).isValid())
            setValue(p.name, QVariant());
    }
}

void TMXModelObject::setIndex(qint64 index)
{
    setValue(u"index", index);
}

// Whether this record may belong to `container`: a variant to a unit, a unit to a header, a
// note or prop to a record that has notes or props; and only within one store.
bool TMXModelObject::canBelongTo(const TMXModelObject *container) const
{
    // Having no container is always allowed; this is how records are detached.
    if (!container)
        return true;
    bool fits = container->m_storeId == m_storeId;
    // An entity that declares `parent` names the one kind of container it fits in. Notes and props
    // declare none, so the container is asked for a list that takes them.
    if (const PropertyDescription *parent = entity().parentRelationship())
        fits = fits && container->entity().name() == parent->destination;
    else
        fits = fits && container->listPropertyFor(*this);
    if (!fits)
        qCWarning(lcStore) << "a" << entity().name() << "cannot belong to a" << container->entity().name();
    return fits;
}

// The relationship of notes or props that `child` would be in, or none.
const PropertyDescription *TMXModelObject::listPropertyFor(const TMXModelObject &child) const
{
    for (const PropertyDescription &p : entity().properties()) {
        // Testing for sparse storage leaves out `tuvs`, which lives in the unit's own field. The
        // first match is enough, as no entity declares two such lists for the same destination.
        if (p.isRelationship() && p.toMany && p.storage == Storage::Sparse && p.destination == child.entity().name())
            return &p;
    }
    return nullptr;
}

qsizetype TMXModelObject::positionOf(const TMXModelObject *child) const
{
    if (child->entity().recordClass() == EntityDescription::RecordClass::TUV) // a unit keeps its notes and props elsewhere
        return static_cast<const TMXModelObject_TU *>(this)->m_tuvs.indexOf(static_cast<const TMXModelObject_TUV *>(child));
    // Nothing is created or changed, so casting away const is harmless. The result is -1 when
    // there is no list, as for a unit in its header.
    const RecordList *list = const_cast<TMXModelObject *>(this)->containerList(*child, false);
    return list ? list->indexOf(const_cast<TMXModelObject *>(child)) : -1;
}

// The observed form of a move, with the announcements nested: the old container, the new one and
// the record itself are told before the change, then the same three in reverse order after it. The
// containers are told only if the relationship has an inverse.
void TMXModelObject::setParentObserved(TMXModelObject *newParent, qsizetype position)
{
    TMXModelObject *old = m_parent;
    if (isFault() || old == newParent || !canBelongTo(newParent))
        return;
    // Has to be read before the move, which takes the record out of the list. The second of three
    // variants gives 1, and undo puts it back between its former neighbours.
    const qsizetype oldPosition = old ? old->positionOf(this) : -1;
    const PropertyDescription *parentRelationship = entity().parentRelationship();
    const QString inverse = parentRelationship ? parentRelationship->inverse : QString();
    if (!inverse.isEmpty() && old)
        old->announceWillChange(inverse);
    if (!inverse.isEmpty() && newParent)
        newParent->announceWillChange(inverse);
    announceWillChange(QStringLiteral("parent"));
    attachPrimitive(newParent, position);
    if (recordsUndo()) // a load attaches a million units here, with no undo to record
        registerUndo([this, old, oldPosition] { setParentObserved(old, oldPosition); }); // back to its old place
    announceDidChange(QStringLiteral("parent"));
    if (!inverse.isEmpty() && newParent)
        newParent->announceDidChange(inverse);
    if (!inverse.isEmpty() && old)
        old->announceDidChange(inverse);
}

TMXModelObject::RecordList TMXModelObject::records(QStringView toManyKey) const
{
    const PropertyDescription *p = entity().relationship(toManyKey);
    return p ? records(*p) : RecordList{};
}

TMXModelObject::RecordList TMXModelObject::records(const PropertyDescription &toMany) const
{
    if (!toMany.isRelationship() || !toMany.toMany || isFault())
        return {};
    // The caller gets a list of its own, so it may add or remove records while going through it,
    // as setValue does.
    return storedValue(toMany).value<RecordList>();
}

void TMXModelObject::addRecord(QStringView toManyKey, TMXModelObject *record)
{
    insertRecord(toManyKey, record, -1);
}

void TMXModelObject::insertRecord(QStringView toManyKey, TMXModelObject *record, qsizetype position)
{
    const PropertyDescription *p = entity().relationship(toManyKey);
    if (isFault() || !record || record->isFault())
        return;
    // Besides the entity, the store has to match, because a record's slots and text live with its
    // own store.
    if (!p || !p->toMany || record->entity().name() != p->destination || record->m_storeId != m_storeId) {
        qCWarning(lcStore) << entity().name() << "cannot hold a" << record->entity().name() << "in" << toManyKey;
        return;
    }
    if (p->storage == Storage::Variants) {
        record->setParentObserved(this, position); // the inverse keeps the list
        return;
    }
    // A record that is already in the list isn't added twice or moved to `position`, and nothing
    // is announced.
    if (sparseList(*p, true)->contains(record))
        return;
    announceWillChange(p->name);
    // attachPrimitive alone would take the record out of its old container silently. Going through
    // removeRecord lets that container announce the loss and register its own undo step, so
    // undoing in reverse order takes the record out here and then returns it to its old place
    // there.
    if (record->m_parent && record->m_parent != this)
        record->m_parent->removeRecord(toManyKey, record);
    record->attachPrimitive(this, position);
    registerUndo([this, name = p->name, record] { removeRecord(name, record); });
    announceDidChange(p->name);
}

void TMXModelObject::removeRecord(QStringView toManyKey, TMXModelObject *record)
{
    const PropertyDescription *p = entity().relationship(toManyKey);
    if (isFault() || !p || !p->toMany || !record || record->m_parent != this)
        return;
    if (p->storage == Storage::Variants) {
        record->setParentObserved(nullptr, -1);
        return;
    }
    // Taken before detaching, so that undo can insert the record where it was instead of at the
    // end.
    const qsizetype position = positionOf(record);
    if (position < 0)
        return;
    announceWillChange(p->name);
    record->attachPrimitive(nullptr);
    registerUndo([this, name = p->name, record, position] { insertRecord(name, record, position); });
    announceDidChange(p->name);
}

void TMXModelObject::announceWillChange(const QString &key) const
{
    // A record without a store, such as a fault, has no one to tell.
    if (RecordStore *s = store())
        s->announceWillChange(const_cast<TMXModelObject *>(this), key);
}

void TMXModelObject::announceDidChange(const QString &key) const
{
    if (RecordStore *s = store())
        s->announceDidChange(const_cast<TMXModelObject *>(this), key);
}

bool TMXModelObject::storeLanguage(TMXModelObject_TUV &tuv, QStringView code)
{
    // The variant stores the number of the code, not its text. A code that is refused leaves the
    // former language in place and is noted in the store; the result tells the caller which of the
    // two happened.
    const std::optional<uint32_t> id = LanguageCodes::intern(code);
    if (id) {
        tuv.m_language = *id;
        return true;
    }
    if (RecordStore *s = tuv.store())
        s->noteRefusedLanguageCode();
    return false;
}

// Lets a caller skip building a step that no undo manager would take, which counts where it runs
// once for each unit of a load.
bool TMXModelObject::recordsUndo() const
{
    const RecordStore *s = store();
    return s && s->undoManager();
}

void TMXModelObject::registerUndo(std::function<void()> step) const
{
    RecordStore *s = store();
    if (s)
        s->registerUndo(std::move(step));
}

// Turns the record into a fault that has let go of its store, values and relations. It only clears
// this record's side: neither the container's list nor the parent pointers of a unit's variants
// are touched, so the caller has to see to those. The entity number stays, which is why entity()
// still works below and afterwards.
void TMXModelObject::dropValues()
{
    m_flags |= Fault;
    m_storeId = 0; // no store: nothing it does can reach the store it had
    if (m_slots)
        m_slots->releaseAll();
    // Must be cleared, or the destructor would release the same slots a second time.
    m_slots = nullptr;
    m_parent = nullptr;
    switch (entity().recordClass()) {
    case EntityDescription::RecordClass::TU:
        setFlag(TurningIntoFault, true);
        static_cast<TMXModelObject_TU *>(this)->m_tuvs.clear();
        break;
    case EntityDescription::RecordClass::TUV:
        // Only the pointer is dropped here; the text's memory isn't freed by the record.
        static_cast<TMXModelObject_TUV *>(this)->m_text = nullptr;
        static_cast<TMXModelObject_TUV *>(this)->m_textLength = 0;
        setFlag(SegHasTags, false);
        break;
    case EntityDescription::RecordClass::Header:
    case EntityDescription::RecordClass::Plain:
        break;
    }
}

QString TMXModelObject::creationTool()
{
    return QCoreApplication::applicationName();
}

QString TMXModelObject::creationToolVersion()
{
    return QCoreApplication::applicationVersion();
}

QString TMXModelObject::creationId()
{
    return Settings::shared().stringValue(StoreSettings::kCreationId);
}

QList<TMXModelObject_Header *> TMXModelObject::headersInStore(const RecordStore *store)
{
    QList<TMXModelObject_Header *> headers;
    if (!store)
        return headers;
    // The cast relies on fetch giving only records of the entity it was asked for.
    for (TMXModelObject *r : store->fetch(store->model().header()))
        headers.append(static_cast<TMXModelObject_Header *>(r));
    return headers;
}

QList<TMXModelObject_TU *> TMXModelObject::unitsInStore(const RecordStore &store)
{
    QList<TMXModelObject_TU *> units;
    const RecordStore::RecordList records = store.fetch(store.model().tu());
    units.reserve(records.size());
    for (TMXModelObject *r : records)
        units.append(static_cast<TMXModelObject_TU *>(r));
    return units;
}

// Every header of the store gets the language. With a null store the list is empty and nothing
// happens; the same holds for the target language.
void TMXModelObject::setSourceLanguage(const QString &code, const RecordStore *store)
{
    for (TMXModelObject_Header *h : headersInStore(store))
        h->setSourceLanguage(code);
}

void TMXModelObject::setTargetLanguage(const QString &code, const RecordStore *store)
{
    for (TMXModelObject_Header *h : headersInStore(store))
        h->setTargetLanguage(code);
}
