#pragma once

#include <store/RecordStore.h>
#include <store/store_export.h>

#include <foundation/ListController.h>

#include <QPointer>

class EntityDescription;
class TMXModelObject;

/*
 * A list controller whose content is every live record of one entity in a store. It fetches
 * again when records of the entity are inserted or deleted, and says which of its records
 * changed (a variant's change counts as its unit's), so table models update only their rows;
 * records renumbered together are arranged anew once, at the next turn of the event loop.
 * In index order, where every record has an index of its own, it merges the store's changes
 * into the records it holds instead of fetching them all again.
 * A header's new source or target language changes what every unit shows: the list is
 * arranged anew.
 */
class TARVEL_STORE_EXPORT RecordListController final : public ListController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordListController)
public:
    RecordListController(RecordStore *store, const EntityDescription &entity, QObject *parent = nullptr);

    RecordStore *store() const { return m_store; }
    const EntityDescription &entity() const { return m_entity; }
    QList<TMXModelObject *> arrangedRecords() const;
    QList<TMXModelObject *> selectedRecords() const;
    // While off, changes of the store leave the list as it is, so that a load of many batches
    // does not fetch a million records for each; turned on again, it fetches once if it missed
    // any.
    bool followsStore() const { return m_followsStore; }
    void setFollowsStore(bool on);

protected:
    bool contentIsInOrder() const override;

private:
    void storeChanged(const QList<TMXModelObject *> &inserted, const QList<TMXModelObject *> &deleted);
    void recordChanged(TMXModelObject *record, const QString &key);
    void recordsRenumbered(const QList<TMXModelObject *> &records);
    void fetchNow();
    bool arrangeChangesInPlace(const QList<TMXModelObject *> &inserted);
    Objects fetchedContent() const;
    bool arrangesByIndex() const;

    QPointer<RecordStore> m_store;
    const EntityDescription &m_entity;
    bool m_followsStore = true;
    bool m_missedChanges = false;
};
