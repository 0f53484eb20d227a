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
    connect(store, &RecordStore::recordDidChange, this, &RecordListController::recordChanged);
    setContentProvider([this] {
        Objects objects;
        if (m_store) {
            for (TMXModelObject *r : m_store->fetch(m_entity))
                objects.append(r);
        }
        return objects;
    });
    connect(store, &QObject::destroyed, this, [this] { setContent({}); });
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

void RecordListController::recordChanged(TMXModelObject *record, const QString &key)
{
    const bool languages = key == u"sourceLanguage" || key == u"targetLanguage" || key == u"fuzzyLanguageCodes";
    if (languages && &record->entity() == &record->store()->model().header() && &m_entity != &record->entity()) {
        rearrangeObjects(); // filters and orderings on source or target text see other texts now
        return;
    }
    for (TMXModelObject *r = record; r; r = r->parent()) {
        if (&r->entity() == &m_entity) {
            noteObjectChanged(r);
            return;
        }
    }
}
