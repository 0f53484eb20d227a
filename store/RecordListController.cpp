#include "RecordListController.h"

#include "RecordAccess.h"
#include "RecordStore.h"

#include <algorithm>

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
    connect(store, &RecordStore::recordsRenumbered, this, &RecordListController::recordsRenumbered);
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

void RecordListController::setFollowsStore(bool on)
{
    if (on == m_followsStore)
        return;
    m_followsStore = on;
    if (on && m_missedChanges) {
        m_missedChanges = false;
        fetch();
    }
}

void RecordListController::storeChanged(const QList<TMXModelObject *> &inserted, const QList<TMXModelObject *> &deleted)
{
    const auto ofEntity = [this](const QList<TMXModelObject *> &list) {
        return std::any_of(list.begin(), list.end(), [this](const TMXModelObject *r) { return &r->entity() == &m_entity; });
    };
    if (!ofEntity(inserted) && !ofEntity(deleted))
        return;
    if (m_followsStore)
        fetch();
    else
        m_missedChanges = true;
}

// Arranged anew once, however many moved: their order and what rows show of it changed.
void RecordListController::recordsRenumbered(const QList<TMXModelObject *> &records)
{
    if (std::none_of(records.begin(), records.end(), [this](const TMXModelObject *r) { return &r->entity() == &m_entity; }))
        return;
    if (m_followsStore)
        rearrangeObjects();
    else
        m_missedChanges = true;
}

void RecordListController::recordChanged(TMXModelObject *record, const QString &key)
{
    if (!m_followsStore) {
        m_missedChanges = true;
        return;
    }
    const bool languages = key == u"sourceLanguage" || key == u"targetLanguage" || key == u"fuzzyLanguageCodes";
    if (languages && &record->entity() == &record->store()->model().header() && &m_entity != &record->entity()) {
        // Filters on source or target text see other texts now; an ordering does only if it
        // reads them (a custom one may, and a unit's display name is its texts).
        const QList<SortDescriptor> ordering = sortDescriptors();
        const bool orderingReadsLanguages = std::any_of(ordering.begin(), ordering.end(), [](const SortDescriptor &d) {
            return d.keyPath().isEmpty() || d.keyPath().contains(u"Language") || d.keyPath().contains(u"displayName");
        });
        if (orderingReadsLanguages)
            rearrangeObjects();
        else
            refilterObjects();
        return;
    }
    for (TMXModelObject *r = record; r; r = r->parent()) {
        if (&r->entity() == &m_entity) {
            noteObjectChanged(r);
            return;
        }
    }
}
