#pragma once

#include <store/TMXModel.h>
#include <store/TMXModelObject.h>
#include <store/store_export.h>

#include <foundation/Predicate.h>
#include <foundation/SortDescriptor.h>

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class RecordArena;
class TMXModelObject_Header;
class TMXModelObject_TU;
class TMXModelObject_TUV;
class UndoManager;
class UnitTracking;

/*
 * The records of TMX content in memory: one store per open document, one for the look-up
 * agent. It creates, deletes and fetches records, records undo for changes made on the
 * observed path, announces changes by record and property name before and after, and reports
 * the records inserted, changed and deleted since the last report (`objectsDidChange`, at the
 * end of each turn of the event loop or when `processPendingChanges` is called).
 *
 * Records stay valid until the store is reset or destroyed; a deleted record lives on (undo
 * may bring it back) but is no longer fetched. Main thread only.
 */
class TARVEL_STORE_EXPORT RecordStore final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordStore)
public:
    using RecordList = QList<TMXModelObject *>;
    explicit RecordStore(QObject *parent = nullptr);
    ~RecordStore() override;

    const TMXModel &model() const { return TMXModel::shared(); }

    TMXModelObject *insertNewRecord(const EntityDescription &entity);
    TMXModelObject *insertNewRecord(QStringView entityName);
    TMXModelObject_Header *insertNewHeader();
    TMXModelObject_TU *insertNewTU();
    TMXModelObject_TUV *insertNewTUV();
    // Deletes the record and what it owns (a unit's variants, notes and props), undoably.
    void deleteRecord(TMXModelObject *record);

    RecordList fetch(const EntityDescription &entity, const Predicate &filter = {},
                     const QList<SortDescriptor> &ordering = {}) const;
    qsizetype count(const EntityDescription &entity) const;
    // Whether a unit of this store lives at `address`, found without reading it: for a
    // notification whose sender, a unit of any store, may be gone by now.
    bool holdsUnit(const void *address) const;
    // The distinct values of one attribute over the live records of an entity.
    QVariantList distinctValues(const EntityDescription &entity, QStringView attribute) const;

    // The store's own undo manager unless replaced; none stops undo recording.
    UndoManager *undoManager() const;
    void setUndoManager(UndoManager *undoManager);
    void beginUndoGroup(const QString &actionName);
    void endUndoGroup();

    // How often a variant was refused a language code since the store was made or reset: the
    // process already held as many distinct codes as it can, and the variant kept the code it
    // had. A reader compares it before and after each batch and refuses the file when it grew.
    qint64 refusedLanguageCodes() const;

    void processPendingChanges();
    // Drops every record: they become faults now and their memory goes at the next turn.
    void reset();

    // Gives records new indexes as one change, however many they are: one undo step (whose redo
    // is one step too) and one announcement, `recordsRenumbered`, instead of a step and an
    // announcement per record. Records that have the index already are left out.
    void renumber(const RecordList &records, const QList<qint64> &indexes);

    void announceWillChange(TMXModelObject *record, const QString &key);
    void announceDidChange(TMXModelObject *record, const QString &key);

    uint16_t id() const;
    static RecordStore *storeWithId(uint16_t id);

    // Who owns a store (an editor document or the look-up agent); filled by the layer above.
    using OwnerResolver = std::function<QObject *(const RecordStore *)>;
    static void setOwnerResolver(OwnerResolver resolver);
    static QObject *ownerOf(const RecordStore *store);

Q_SIGNALS:
    void recordWillChange(TMXModelObject *record, const QString &key);
    void recordDidChange(TMXModelObject *record, const QString &key);
    // A value derived from one that changes (a unit's source text when its variants change),
    // right after that one. Apart, because who shows whole records has heard enough already.
    void derivedValueWillChange(TMXModelObject *record, const QString &key);
    void derivedValueDidChange(TMXModelObject *record, const QString &key);
    // The records whose `index` changed in one renumbering (they are reported as updated too).
    void recordsRenumbered(const QList<TMXModelObject *> &records);
    void objectsDidChange(const QList<TMXModelObject *> &inserted, const QList<TMXModelObject *> &updated,
                          const QList<TMXModelObject *> &deleted);
    void willReset();
    // At the start of the destructor, while every record is still there: for those who read
    // records on other threads.
    void aboutToBeDestroyed();
    void didReset();

protected:
    void connectNotify(const QMetaMethod &signal) override;
    void disconnectNotify(const QMetaMethod &signal) override;

private:
    friend class TMXModelObject;
    friend class TMXModelObject_TU;
    friend class TMXModelObject_TUV;
    void markUpdated(TMXModelObject *record);
    void noteRefusedLanguageCode();
    void registerUndo(std::function<void()> step);
    void forgetUndoSteps();
    void setDeleted(TMXModelObject *record, bool deleted);
    void schedulePendingChanges();
    RecordArena &arena();
    UnitTracking &tracking();
    void announceDependents(TMXModelObject *record, const QString &key, bool did);

    struct Private;
    std::unique_ptr<Private> d;
};
