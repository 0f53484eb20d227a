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
// leave first and come back before the entries that followed them. Anchoring on entries, not
// indexes, keeps the places right when an insertion clears the list's filter.
void ListControllerCommands::swapObjectAtIndex(ListController *controller, qsizetype a, qsizetype withObjectAtIndex)
{
    const qsizetype b = withObjectAtIndex;
    const ListController::Objects arranged = controller->arrangedObjects();
    const qsizetype count = arranged.size();
    if (a < 0 || b < 0 || a >= count || b >= count || a == b)
        return;
    void *x = arranged.at(a);
    void *y = arranged.at(b);
    // An entry listed twice would leave the list whole and come back once.
    if (controller->content().count(x) != 1 || controller->content().count(y) != 1)
        return;

    const qsizetype low = std::min(a, b);
    const qsizetype high = std::max(a, b);
    const auto entryAt = [&](qsizetype i) { return i < count ? arranged.at(i) : nullptr; };
    void *const afterLow = low + 1 < high ? entryAt(low + 1) : entryAt(high + 1);
    void *const afterHigh = entryAt(high + 1);
    void *const selected = selectionIndex(controller) != a ? y : x;

    controller->removeObjects({x, y});
    insertBefore(controller, arranged.at(high), afterLow);
    insertBefore(controller, arranged.at(low), afterHigh);
    controller->setSelectedObjects({selected});
}
