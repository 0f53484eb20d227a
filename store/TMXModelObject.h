#pragma once

#include <store/store_export.h>

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <optional>

class RecordArena;
struct RecordSlot;
struct RecordSlotTable;
class EntityDescription;
struct PropertyDescription;
class RecordStore;
class QDomDocument;
class QDomElement;
class TMXModelObject_Header;
class TMXModelObject_TU;

// Only the store makes records: its containers call the public constructors with this key.
class RecordStorePasskey
{
    friend class RecordStore;
    RecordStorePasskey() = default;
};

/*
 * A record of a record store: the base of every TMX record and the class of notes and props.
 *
 * Records are small plain objects owned by their store (no QObject, no virtual functions): a
 * million units with their variants must fit in memory. Values are reached by property name
 * on two paths. The observed path (`setValue`, `addRecord`, `removeRecord`) announces the change
 * before and after through the store, records its undo and keeps inverse relationships; the
 * primitive path (`setPrimitiveValue`) only stores, for the reader and for values that must
 * not be observed. Main thread only.
 */
class TARVEL_STORE_EXPORT TMXModelObject
{
public:
    using RecordList = QList<TMXModelObject *>;

    TMXModelObject(const TMXModelObject &) = delete;
    TMXModelObject &operator=(const TMXModelObject &) = delete;
    ~TMXModelObject();

    const EntityDescription &entity() const;
    RecordStore *store() const;
    bool isDeleted() const { return m_flags & Deleted; }
    // Unloaded: the store was reset and the record's values are gone.
    bool isFault() const { return m_flags & Fault; }

    // Stored, related and derived values by name; a to-one relationship gives a
    // TMXModelObject *, a to-many one a RecordList.
    QVariant value(QStringView key) const;
    // "tuvs.segValue": through a to-many relationship, the list of the members' values.
    QVariant valueForKeyPath(QStringView keyPath) const;
    void setValue(QStringView key, const QVariant &value);
    QVariant primitiveValue(QStringView key) const;
    QVariant primitiveValue(const PropertyDescription &property) const;
    // An attribute's value as a TMX file holds it, for writers: the record's own text where it
    // keeps one (valid until the record changes), else a text made in `scratch`; nothing when
    // the record has no value.
    std::optional<QStringView> storedText(const PropertyDescription &property, QString &scratch) const;
    void setPrimitiveValue(QStringView key, const QVariant &value);
    // For readers that look each property up once, not once per record.
    void setPrimitiveValue(const PropertyDescription &property, const QVariant &value);
    // The same for a text attribute, without a QString in between.
    void setPrimitiveText(const PropertyDescription &property, QStringView text);
    // Room for `count` sparse values, for readers that know how many a record gets.
    void reservePrimitiveValues(int count);
    // Primitive `parent`: a variant joins its unit's list, a note or prop its container.
    void setPrimitiveParent(TMXModelObject *parent);

    TMXModelObject *parent() const { return m_parent; }
    RecordList records(QStringView toManyKey) const;
    RecordList records(const PropertyDescription &toMany) const;
    void addRecord(QStringView toManyKey, TMXModelObject *record);
    void removeRecord(QStringView toManyKey, TMXModelObject *record);

    // Clears the optional, stored attributes on the observed path; a variant keeps only its
    // language and text.
    void removeAttributes();

    qint64 index() const { return m_index; }
    void setIndex(qint64 index);
    // The header of the unit (or of the unit of the variant, or the header itself).
    TMXModelObject_Header *header() const;

    // The record as TMX XML, as a dictionary, and filled back from either.
    QString XMLString() const;
    QDomElement XMLNodeRepresentation(QDomDocument &document) const;
    QVariantMap dictionaryRepresentation() const;
    void initFromDictionaryRepresentation(const QVariantMap &dictionary);
    void initFromXMLNode(const QDomElement &element);
    // For a record inserted in this turn: its values and records from a dictionary form,
    // without announcements; undoing the insertion undoes it all.
    void fillNewFromDictionaryRepresentation(const QVariantMap &dictionary);
    // Header, note, prop: one "name: value" line per attribute and a block per relationship.
    QString stringRepresentation() const;
    static QString TMXDateString(const QDateTime &date);

    static QString creationTool();
    static QString creationToolVersion();
    static QString creationId();
    static QList<TMXModelObject_Header *> headersInStore(const RecordStore *store);
    // In the store's order of insertion.
    static QList<TMXModelObject_TU *> unitsInStore(const RecordStore &store);
    static void setSourceLanguage(const QString &code, const RecordStore *store);
    static void setTargetLanguage(const QString &code, const RecordStore *store);

    TMXModelObject(const RecordStorePasskey &, uint16_t storeId, const EntityDescription *entity);

protected:
    QVariant storedValue(const PropertyDescription &p) const;
    void storeValue(const PropertyDescription &p, const QVariant &value);
    void announceWillChange(const QString &key) const;
    void announceDidChange(const QString &key) const;
    void registerUndo(std::function<void()> step) const;

    enum Flag : uint8_t {
        Deleted = 1,
        Fault = 2,
        PendingUpdate = 4,
        Unfollowed = 8,       // a variant its unit does not follow
        WaitsToFollow = 16,    // a unit new in this turn: it follows its variants from the next
        TurningIntoFault = 32, // a unit its store is about to unload
        SegTagsKnown = 64,     // a variant whose segment's tags are known
        SegHasTags = 128       // a variant whose segment has tags, kept in the arena before its text
    };
    bool hasFlag(Flag flag) const { return m_flags & flag; }
    void setFlag(Flag flag, bool on) { m_flags = on ? uint8_t(m_flags | flag) : uint8_t(m_flags & ~flag); }
    bool recordsUndo() const;
    // A variant's language code; false when the process can keep no more distinct codes: the
    // variant keeps the code it had and its store notes the refusal.
    static bool storeLanguage(class TMXModelObject_TUV &tuv, QStringView code);
    // Where the store keeps this record's texts; none for a fault.
    RecordArena *arena() const;

private:
    friend class RecordStore;
    void setParentObserved(TMXModelObject *newParent, qsizetype position);
    void attachPrimitive(TMXModelObject *newParent, qsizetype position = -1);
    void insertRecord(QStringView toManyKey, TMXModelObject *record, qsizetype position);
    bool canBelongTo(const TMXModelObject *container) const;
    qsizetype positionOf(const TMXModelObject *child) const;
    const PropertyDescription *listPropertyFor(const TMXModelObject &child) const;
    RecordList *sparseList(const PropertyDescription &p, bool create);
    RecordSlot *slotFor(const PropertyDescription &p, bool create);
    const RecordSlot *slotFor(const PropertyDescription &p) const;
    RecordList *containerList(const TMXModelObject &child, bool create);
    void dropValues();
    void fillFromDictionaryRepresentation(const QVariantMap &dictionary, bool observed);

    // 24 bytes in all: there are millions of records.
    uint16_t m_storeId;
    uint8_t m_entityKind; // position of the entity in the model
    uint8_t m_flags = 0;
    int32_t m_index = 0;
    TMXModelObject *m_parent = nullptr; // `parent`, or the container of a note or prop
    RecordSlotTable *m_slots = nullptr; // sparse values, in the store's arena
};

Q_DECLARE_METATYPE(TMXModelObject *)
