#include "ListController.h"

#include "KeyValueAccess.h"

#include <QSet>

#include <algorithm>
#include <vector>

struct ListController::Private
{
    std::shared_ptr<const KeyValueAccess> access;
    ContentProvider provider;
    Objects content;
    bool contentIsFetched = false;
    // The content in the current ordering, kept from an arrangement without a filter while
    // neither the content, the ordering nor an object changes: filtering keeps the order of a
    // stable sort, so a new filter then needs no sort.
    Objects orderedContent;
    bool hasOrderedContent = false;
    Objects arranged;
    Predicate filter;
    QList<SortDescriptor> ordering;
    QList<qsizetype> selection;
    bool preservesSelection = true;
    bool avoidsEmptySelection = false;
    bool clearsFilterOnInsertion = true;
};

ListController::ListController(std::shared_ptr<const KeyValueAccess> access, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->access = std::move(access);
}

ListController::~ListController() = default;

const KeyValueAccess &ListController::access() const
{
    return *d->access;
}

void ListController::setContent(const Objects &objects)
{
    d->provider = {};
    d->content = objects;
    d->contentIsFetched = false;
    contentOrOrderingChanged();
    arrange();
}

void ListController::setContentProvider(ContentProvider provider)
{
    d->provider = std::move(provider);
    fetch();
}

void ListController::fetch()
{
    if (d->provider) {
        d->content = d->provider();
        d->contentIsFetched = true;
    }
    contentOrOrderingChanged();
    arrange();
}

void ListController::setFetchedContent(Objects objects)
{
    d->content = std::move(objects);
    d->contentIsFetched = true;
    contentOrOrderingChanged();
    arrange();
}

bool ListController::contentIsFetched() const
{
    return d->contentIsFetched;
}

bool ListController::contentIsInOrder() const
{
    return false;
}

const ListController::Objects &ListController::content() const
{
    return d->content;
}

Predicate ListController::filterPredicate() const
{
    return d->filter;
}

void ListController::setFilterPredicate(const Predicate &predicate)
{
    d->filter = predicate;
    arrange();
}

QList<SortDescriptor> ListController::sortDescriptors() const
{
    return d->ordering;
}

void ListController::setSortDescriptors(const QList<SortDescriptor> &descriptors)
{
    d->ordering = descriptors;
    contentOrOrderingChanged();
    arrange();
}

void ListController::rearrangeObjects()
{
    contentOrOrderingChanged(); // the objects' values, or what an ordering makes of them, changed
    arrange();
}

void ListController::refilterObjects()
{
    arrange();
}

void ListController::contentOrOrderingChanged()
{
    d->orderedContent = {};
    d->hasOrderedContent = false;
}

const ListController::Objects &ListController::arrangedObjects() const
{
    return d->arranged;
}

qsizetype ListController::indexOfArrangedObject(const void *object) const
{
    return d->arranged.indexOf(const_cast<void *>(object));
}

void ListController::arrange()
{
    const Objects keep = d->preservesSelection ? selectedObjects() : Objects{};
    const KeyValueAccess &access = *d->access;
    if (!d->hasOrderedContent && contentIsInOrder()) {
        d->orderedContent = d->content;
        d->hasOrderedContent = true;
    }
    Objects arranged = d->filter.filtered(d->hasOrderedContent ? d->orderedContent : d->content, access);
    if (!d->hasOrderedContent) {
        SortDescriptor::sort(arranged, d->ordering, access);
        if (d->filter.acceptsEverything()) {
            d->orderedContent = arranged;
            d->hasOrderedContent = true;
        }
    }

    // The selection follows its objects to their new places, and is in place before anyone
    // hears of the new arrangement.
    QList<qsizetype> selection = normalized(positionsOf(arranged, keep), arranged.size());
    const bool selectionChanges = objectsAt(arranged, selection) != selectedObjects();
    Q_EMIT arrangedObjectsWillChange();
    if (selectionChanges)
        Q_EMIT selectionWillChange();
    d->arranged = std::move(arranged);
    d->selection = std::move(selection);
    Q_EMIT arrangedObjectsChanged();
    if (selectionChanges)
        Q_EMIT selectionChanged();
}

// Positions in `arranged` of those of `objects` it holds, ascending; the first where one is
// there twice. One pass that looks each object up among the few sought (never a table of a
// million positions), and stops once it found them all.
QList<qsizetype> ListController::positionsOf(const Objects &arranged, const Objects &objects)
{
    QList<qsizetype> indexes;
    if (objects.size() <= 8) { // the usual one or few: comparing with each beats a look-up
        std::vector<const void *> sought(objects.cbegin(), objects.cend());
        for (qsizetype i = 0; i < arranged.size() && !sought.empty(); ++i) {
            const void *object = arranged.at(i);
            if (std::find(sought.cbegin(), sought.cend(), object) == sought.cend())
                continue;
            indexes.append(i);
            sought.erase(std::remove(sought.begin(), sought.end(), object), sought.end());
        }
        return indexes;
    }
    QSet<const void *> sought(objects.cbegin(), objects.cend());
    for (qsizetype i = 0; i < arranged.size() && !sought.isEmpty(); ++i) {
        if (sought.remove(arranged.at(i)))
            indexes.append(i);
    }
    return indexes;
}

ListController::Objects ListController::objectsAt(const Objects &arranged, const QList<qsizetype> &indexes)
{
    Objects objects;
    for (qsizetype i : indexes)
        objects.append(arranged.at(i));
    return objects;
}

// Sorted, without repeats, within the list; the first object when the selection may not be empty.
QList<qsizetype> ListController::normalized(QList<qsizetype> indexes, qsizetype count) const
{
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    indexes.removeIf([count](qsizetype i) { return i < 0 || i >= count; });
    if (indexes.isEmpty() && d->avoidsEmptySelection && count > 0)
        indexes.append(0);
    return indexes;
}

QList<qsizetype> ListController::selectionIndexes() const
{
    return d->selection;
}

ListController::Objects ListController::selectedObjects() const
{
    return objectsAt(d->arranged, d->selection);
}

void ListController::setSelectionIndexes(QList<qsizetype> indexes)
{
    applySelection(std::move(indexes));
}

void ListController::setSelectedObjects(const Objects &objects)
{
    applySelection(positionsOf(d->arranged, objects));
}

void ListController::clearSelection()
{
    applySelection({});
}

void ListController::applySelection(QList<qsizetype> indexes)
{
    indexes = normalized(std::move(indexes), d->arranged.size());
    if (indexes == d->selection)
        return;
    Q_EMIT selectionWillChange();
    d->selection = std::move(indexes);
    Q_EMIT selectionChanged();
}

void ListController::announceSelectionChanged()
{
    Q_EMIT selectionWillChange();
    Q_EMIT selectionChanged();
}

bool ListController::preservesSelection() const
{
    return d->preservesSelection;
}

void ListController::setPreservesSelection(bool on)
{
    d->preservesSelection = on;
}

bool ListController::avoidsEmptySelection() const
{
    return d->avoidsEmptySelection;
}

void ListController::setAvoidsEmptySelection(bool on)
{
    d->avoidsEmptySelection = on;
    if (on)
        applySelection(d->selection);
}

bool ListController::clearsFilterPredicateOnInsertion() const
{
    return d->clearsFilterOnInsertion;
}

void ListController::setClearsFilterPredicateOnInsertion(bool on)
{
    d->clearsFilterOnInsertion = on;
}

void ListController::addObject(void *object)
{
    insertObject(object, d->arranged.size());
}

void ListController::insertObject(void *object, qsizetype arrangedIndex)
{
    // The content keeps the arranged order where it can, so an unordered list shows the
    // object where it was put.
    const qsizetype before = arrangedIndex < d->arranged.size() ? d->content.indexOf(d->arranged.at(arrangedIndex)) : -1;
    d->content.insert(before < 0 ? d->content.size() : before, object);
    d->contentIsFetched = false;
    if (d->clearsFilterOnInsertion)
        d->filter = {};
    contentOrOrderingChanged();
    arrange();
    setSelectedObjects({object});
}

void ListController::removeObjects(const Objects &objects)
{
    const QSet<const void *> gone(objects.cbegin(), objects.cend());
    d->content.removeIf([&](void *o) { return gone.contains(o); });
    d->contentIsFetched = false;
    contentOrOrderingChanged();
    arrange();
}

void ListController::noteObjectChanged(void *object)
{
    contentOrOrderingChanged(); // its place in the ordering may be another now
    Q_EMIT objectChanged(object);
}
