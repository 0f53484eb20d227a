#include "ListControllerCommands.h"

#include <foundation/ListController.h>

#include <algorithm>

namespace {

constexpr qsizetype kNoSelection = -1;

qsizetype selectionIndex(const ListController *controller)
{
    const QList<qsizetype> selection = controller->selectionIndexes();
    return selection.isEmpty() ? kNoSelection : selection.first();
}

// Before `anchor` where it is arranged, else at the end.
void insertBefore(ListController *controller, void *object, const void *anchor)
{
    const qsizetype at = anchor ? controller->indexOfArrangedObject(anchor) : kNoSelection;
    controller->insertObject(object, at < 0 ? controller->arrangedObjects().size() : at);
}

} // namespace

void ListControllerCommands::moveSelectedItemUpAction(ListController *controller)
{
    const qsizetype i = selectionIndex(controller);
    if (i > 0)
        swapObjectAtIndex(controller, i, i - 1);
}

void ListControllerCommands::moveSelectedItemDownAction(ListController *controller)
{
    const qsizetype i = selectionIndex(controller);
    if (i != kNoSelection && i + 1 < controller->arrangedObjects().size())
        swapObjectAtIndex(controller, i, i + 1);
}

void ListControllerCommands::duplicateSelectedItem(ListController *controller, const Copy &copy)
{
    const qsizetype i = selectionIndex(controller);
    if (i == kNoSelection || !copy)
        return;
    void *duplicate = copy(controller->arrangedObjects().at(i));
    if (!duplicate)
        return;
    controller->insertObject(duplicate, i + 1);
    controller->setSelectedObjects({duplicate});
}

// The list controller removes by identity and inserts at arranged positions, so both entries
// leave first and come back before the entries that followed them.
void ListControllerCommands::swapObjectAtIndex(ListController *controller, qsizetype a, qsizetype withObjectAtIndex)
{
    const qsizetype b = withObjectAtIndex;
    const qsizetype count = controller->arrangedObjects().size();
    if (a < 0 || b < 0 || a >= count || b >= count || a == b)
        return;
    void *const x = controller->arrangedObjects().at(a);
    void *const y = controller->arrangedObjects().at(b);
    // An entry listed twice would leave the list whole and come back once.
    if (controller->content().count(x) != 1 || controller->content().count(y) != 1)
        return;
    void *const selected = selectionIndex(controller) != a ? y : x;

    // The insertions would clear the filter; clearing it first shows every entry, so the
    // two come back exactly where the other was.
    if (controller->clearsFilterPredicateOnInsertion() && !controller->filterPredicate().acceptsEverything())
        controller->setFilterPredicate({});
    const ListController::Objects arranged = controller->arrangedObjects();
    const qsizetype low = std::min(arranged.indexOf(x), arranged.indexOf(y));
    const qsizetype high = std::max(arranged.indexOf(x), arranged.indexOf(y));
    const auto entryAt = [&](qsizetype i) { return i < arranged.size() ? arranged.at(i) : nullptr; };
    void *const afterLow = low + 1 < high ? entryAt(low + 1) : entryAt(high + 1);
    void *const afterHigh = entryAt(high + 1);

    controller->removeObjects({x, y});
    insertBefore(controller, arranged.at(high), afterLow);
    insertBefore(controller, arranged.at(low), afterHigh);
    controller->setSelectedObjects({selected});
}
