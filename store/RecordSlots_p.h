/*
 * Keeps a record's property values as tagged 16-byte slots in a table placed in arena memory. The
 * kind of a slot says which union member is live: assign() picks it from the metatype of the
 * incoming value, and value() turns it back into a QVariant of that type. A table's capacity is
 * fixed, so growing means calling make() with the old table. Slots have no destructor, so boxed
 * values and lists need an explicit release.
 */
#pragma once

#include "RecordArena_p.h"
#include "TMXModelObject.h"

#include <QDateTime>
#include <QVariant>

#include <cstdint>

/*
 * A record's sparse values, 16 bytes each, in a table in the store's arena. Texts, numbers,
 * truth values and UTC dates (what TMX attributes hold) are kept unboxed, texts in the arena;
 * anything else is boxed in a QVariant of its own, and a to-many relationship owns its list.
 */
struct RecordSlot
{
    enum Kind : uint8_t { Text, LongLong, Int, Double, Bool, UtcDate, Boxed, List };

    uint16_t property;
    Kind kind;
    uint32_t length; // of a text
    union {
        const char16_t *text;
        qint64 integer; // LongLong, Int, Bool, UtcDate (ms since the epoch)
        double real;
        QVariant *boxed;
        TMXModelObject::RecordList *list;
    };

    QStringView textView() const { return QStringView(text, qsizetype(length)); }

    QVariant value() const
    {
        switch (kind) {
        case Text:
            // A null text pointer comes back as a null QString, which stays distinct from an empty
            // one.
            return text ? QString(reinterpret_cast<const QChar *>(text), qsizetype(length)) : QString();
        case LongLong:
            return qlonglong(integer);
        case Int:
            return int(integer);
        case Double:
            return real;
        case Bool:
            return integer != 0;
        case UtcDate:
            return QDateTime::fromMSecsSinceEpoch(integer, Qt::UTC);
        case Boxed:
            return *boxed;
        case List:
            return QVariant::fromValue(*list);
        }
        return {};
    }

    // Expects a slot that owns nothing, which assign() ensures by releasing first. The old kind
    // and length are read before they are overwritten, since only a former text can be replaced in
    // the arena.
    void setText(QStringView value, RecordArena &arena)
    {
        text = kind == Text ? arena.replace(text, length, value) : arena.copy(value);
        kind = Text;
        length = uint32_t(value.size());
    }

    void assign(const QVariant &value, RecordArena &arena)
    {
        const int type = value.metaType().id();
        if (type == QMetaType::QString) {
            const QString s = value.toString();
            release();
            setText(s, arena);
            return;
        }
        release();
        length = 0;
        switch (type) {
        case QMetaType::LongLong:
            kind = LongLong;
            integer = value.toLongLong();
            return;
        case QMetaType::Int:
            kind = Int;
            integer = value.toInt();
            return;
        case QMetaType::Double:
            kind = Double;
            real = value.toDouble();
            return;
        case QMetaType::Bool:
            kind = Bool;
            integer = value.toBool();
            return;
        // Only a valid UTC date is kept as bare milliseconds: one second after the epoch becomes
        // 1000. Local, zoned and invalid dates are boxed, so that they keep what a number cannot
        // hold.
        case QMetaType::QDateTime: {
            const QDateTime date = value.toDateTime();
            if (date.isValid() && date.timeSpec() == Qt::UTC) {
                kind = UtcDate;
                integer = date.toMSecsSinceEpoch();
                return;
            }
            break;
        }
        default:
            break;
        }
        kind = Boxed;
        boxed = new QVariant(value);
    }

    // Frees what the value owns; texts stay in the arena.
    void release()
    {
        if (kind == Boxed)
            delete boxed;
        else if (kind == List)
            delete list;
        // A second release then finds nothing to delete. A Text kind is left alone, so setText()
        // can still replace the old text.
        if (kind == Boxed || kind == List)
            kind = LongLong;
    }
};
static_assert(sizeof(RecordSlot) == 16);

// A header followed directly in memory by room for `capacity` slots, of which the first `count`
// are in use.
struct RecordSlotTable
{
    uint32_t count;
    uint32_t capacity;

    RecordSlot *begin() { return reinterpret_cast<RecordSlot *>(this + 1); }
    RecordSlot *end() { return begin() + count; }
    const RecordSlot *begin() const { return reinterpret_cast<const RecordSlot *>(this + 1); }
    const RecordSlot *end() const { return begin() + count; }

    const RecordSlot *find(uint16_t property) const
    {
        for (const RecordSlot &slot : *this) {
            if (slot.property == property)
                return &slot;
        }
        return nullptr;
    }
    RecordSlot *find(uint16_t property) { return const_cast<RecordSlot *>(std::as_const(*this).find(property)); }

    // A table of `capacity` slots holding the slots of `old` (which may be none).
    static RecordSlotTable *make(const RecordSlotTable *old, uint32_t capacity, RecordArena &arena)
    {
        // Four slots take 8 + 4 * 16 = 72 bytes. The capacity must be at least the count of `old`.
        void *room = arena.allocate(sizeof(RecordSlotTable) + capacity * sizeof(RecordSlot), alignof(RecordSlot));
        auto *table = new (room) RecordSlotTable{old ? old->count : 0, capacity};
        // The raw copy hands boxed values and lists to the new table, so the old one must not be
        // released afterwards.
        if (old)
            std::memcpy(static_cast<void *>(table->begin()), old->begin(), old->count * sizeof(RecordSlot));
        return table;
    }

    // Closes the gap: erasing slot 1 of 4 moves 4 - 1 - 1 = 2 slots down, so pointers to later
    // slots no longer name the same property.
    void erase(RecordSlot *slot)
    {
        slot->release();
        std::memmove(static_cast<void *>(slot), slot + 1, size_t(end() - slot - 1) * sizeof(RecordSlot));
        --count;
    }

    void releaseAll()
    {
        for (RecordSlot &slot : *this)
            slot.release();
    }
};
static_assert(sizeof(RecordSlotTable) == 8);
