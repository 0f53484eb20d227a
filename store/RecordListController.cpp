#include "RecordListController.h"

#include "RecordAccess.h"
#include "RecordOrder_p.h"
#include "RecordStore.h"

#include <foundation/DeferredCalls.h>

#include <QPointer>

#include <algorithm>
#include <optional>

namespace {
DeferredKey renumberedKey(const RecordListController *list)
{
    return {list, "arrangeRenumbered", nullptr};
}

bool isLive(const TMXModelObject *record)
{
    return !record->isDeleted() && !record->isFault();
}

bool byIndex(const TMXModelObject *a, const TMXModelObject *b)
{
    return a->index() < b->index();
}

// Ascending index, each record after the one before it or, unless `strictly`, tied with it.
// Read from the records themselves: a fault has no index to read through the generic access.
bool inIndexOrder(const ListController::Objects &objects, bool strictly)
{
    const TMXModelObject *previous = nullptr;
    for (const void *object : objects) {
        const auto *record = static_cast<const TMXModelObject *>(object);
        if (record->isFault() || (previous && (strictly ? !byIndex(previous, record) : byIndex(record, previous))))
            return false;
        previous = record;
    }
    return true;
}

// The live records of `held` (in ascending index) merged with those `added`, in ascending
// index; none when two share an index.
std::optional<ListController::Objects> mergedByIndex(const ListController::Objects &held,
                                                     QList<TMXModelObject *> added)
{
    std::sort(added.begin(), added.end(), byIndex);
    ListController::Objects merged;
    merged.reserve(held.size() + added.size());
    const TMXModelObject *previous = nullptr;
    const auto append = [&](TMXModelObject *record) {
        if (previous && !byIndex(previous, record))
            return false;
        merged.append(record);
        previous = record;
        return true;
    };
    auto next = added.cbegin();
    for (void *object : held) {
        auto *record = static_cast<TMXModelObject *>(object);
        if (!isLive(record))
            continue;
        for (; next != added.cend() && byIndex(*next, record); ++next) {
            if (!append(*next))
                return std::nullopt;
        }
        if (!append(record))
            return std::nullopt;
    }
    for (; next != added.cend(); ++next) {
        if (!append(*next))
            return std::nullopt;
    }
    return merged;
}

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
    connect(store, &RecordStore::didReset, this, &RecordListController::fetchNow);
    connect(store, &RecordStore::recordDidChange, this, &RecordListController::recordChanged);
    connect(store, &RecordStore::recordsRenumbered, this, &RecordListController::recordsRenumbered);
    setContentProvider([this] { return fetchedContent(); });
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

// Ordered by index already when the list is: its stable sort then finds the content in order in
// one pass instead of sorting a million records. The order is the same, as records of one index
// keep the store's order either way.
ListController::Objects RecordListController::fetchedContent() const
{
    Objects objects;
    if (!m_store)
        return objects;
    QList<TMXModelObject *> records = m_store->fetch(m_entity);
    if (arrangesByIndex())
        sortRecordsByIndex(records);
    objects.reserve(records.size());
    for (TMXModelObject *r : std::as_const(records))
        objects.append(r);
    return objects;
}

// Fetched records in ascending index are where a stable sort by index leaves them, and no sort
// needs to read a million values to find that out. A further key of the ordering orders the
// records of one index: with one, no two may share an index.
bool RecordListController::contentIsInOrder() const
{
    return arrangesByIndex() && contentIsFetched() && inIndexOrder(content(), sortDescriptors().size() > 1);
}

bool RecordListController::arrangesByIndex() const
{
    const QList<SortDescriptor> ordering = sortDescriptors();
    return !ordering.isEmpty() && ordering.first().keyPath() == u"index" && ordering.first().ascending();
}

// A fetch arranges too: an arrangement still waiting is done by it.
void RecordListController::fetchNow()
{
    DeferredCalls::cancel(renumberedKey(this));
    fetch();
}

// Records that each have an index of their own have one order in a list by index, whatever
// order the store keeps them in: the content after an insertion, deletion or renumbering is
// then the records it held that are still live, merged with those inserted, and a million
// units are not fetched and sorted again for one. False, to fetch instead, when the indexes
// tie (a fetch orders such records as the store keeps them), a record was reported twice, or
// the content is not the fetched one.
bool RecordListController::arrangeChangesInPlace(const QList<TMXModelObject *> &inserted)
{
    if (!m_store || !arrangesByIndex() || !contentIsFetched())
        return false;
    QList<TMXModelObject *> added;
    for (TMXModelObject *r : inserted) {
        if (&r->entity() == &m_entity && isLive(r))
            added.append(r);
    }
    std::optional<Objects> merged = mergedByIndex(content(), std::move(added));
    if (!merged)
        return false;
    DeferredCalls::cancel(renumberedKey(this)); // arranged in the new order now
    setFetchedContent(*std::move(merged));
    return true;
}

void RecordListController::setFollowsStore(bool on)
{
    if (on == m_followsStore)
        return;
    m_followsStore = on;
    if (on && m_missedChanges) {
        m_missedChanges = false;
        fetchNow();
    }
}

void RecordListController::storeChanged(const QList<TMXModelObject *> &inserted, const QList<TMXModelObject *> &deleted)
{
    const auto ofEntity = [this](const QList<TMXModelObject *> &list) {
        return std::any_of(list.begin(), list.end(), [this](const TMXModelObject *r) { return &r->entity() == &m_entity; });
    };
    if (!ofEntity(inserted) && !ofEntity(deleted))
        return;
    if (!m_followsStore)
        m_missedChanges = true;
    else if (!arrangeChangesInPlace(inserted))
        fetchNow();
}

// Arranged anew once, however many moved. Most renumberings come with an insertion or deletion,
// after which the list arranges at the store's report in the next turn: the arrangement waits
// for that turn and is dropped when the report came first, since ordering a million records
// twice would double the cost of the command.
void RecordListController::recordsRenumbered(const QList<TMXModelObject *> &records)
{
    if (std::none_of(records.begin(), records.end(), [this](const TMXModelObject *r) { return &r->entity() == &m_entity; }))
        return;
    if (!m_followsStore) {
        m_missedChanges = true;
        return;
    }
    DeferredCalls::schedule(renumberedKey(this), [list = QPointer(this)] {
        if (list && list->arrangesByIndex()) {
            if (!list->arrangeChangesInPlace({}))
                list->fetchNow(); // the content in its new order
        } else if (list) {
            list->rearrangeObjects();
        }
    });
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
