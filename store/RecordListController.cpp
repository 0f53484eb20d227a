#include "RecordListController.h"

#include "RecordAccess.h"
#include "RecordStore.h"

namespace {
QList<TMXModelObject *> records(const ListController::Objects &objects)
{
    QList<TMXModelObject *> result;
    result.reserve(objects.size());
    for (void *o : objects)
        result.append(static_cast<TMXModelObject *>(o));
    return result;
}
} // namespace

RecordListController::RecordListController(RecordStore *store, const EntityDescription &entity, QObject *parent)
    : ListController(RecordAccess::shared(), parent)
    , m_store(store)
    , m_entity(entity)
{
    connect(store, &RecordStore::objectsDidChange, this,
            [this](const auto &inserted, const auto &, const auto &deleted) { storeChanged(inserted, deleted); });
    connect(store, &RecordStore::didReset, this, &ListController::fetch);
    connect(store, &RecordStore::recordDidChange, this, [this](TMXModelObject *r, const QString &) { recordChanged(r); });
    setContentProvider([this] {
        Objects objects;
        for (TMXModelObject *r : m_store->fetch(m_entity))
            objects.append(r);
        return objects;
    });
}

QList<TMXModelObject *> RecordListController::arrangedRecords() const
{
    return records(arrangedObjects());
}

QList<TMXModelObject *> RecordListController::selectedRecords() const
{
    return records(selectedObjects());
}

void RecordListController::storeChanged(const QList<TMXModelObject *> &inserted, const QList<TMXModelObject *> &deleted)
{
    const auto ofEntity = [this](const QList<TMXModelObject *> &list) {
        return std::any_of(list.begin(), list.end(), [this](const TMXModelObject *r) { return &r->entity() == &m_entity; });
    };
    if (ofEntity(inserted) || ofEntity(deleted))
        fetch();
}

void RecordListController::recordChanged(TMXModelObject *record)
{
    for (TMXModelObject *r = record; r; r = r->parent()) {
        if (&r->entity() == &m_entity) {
            noteObjectChanged(r);
            return;
        }
    }
}
