#pragma once

#include <widgets/widgets_export.h>

#include <QtGlobal>

#include <functional>

class ListController;

/*
 * The commands every list of the preferences and the panel offers for its entries: move the
 * selected entry up or down, duplicate it, swap two entries. They act on the arranged entries
 * and the first selected index; with nothing selected they do nothing. A list that orders its
 * entries by a sort descriptor keeps that order, so moving shows only in unordered lists.
 */
class TARVEL_WIDGETS_EXPORT ListControllerCommands final
{
public:
    ListControllerCommands() = delete;

    // A new entry equal to the given one, which its owner keeps alive for the list.
    using Copy = std::function<void *(const void *entry)>;

    // Entry i swaps with entry i - 1, and stays selected.
    static void moveSelectedItemUpAction(ListController *controller);
    // Entry i swaps with entry i + 1, and stays selected.
    static void moveSelectedItemDownAction(ListController *controller);
    // A copy of entry i goes to i + 1 and becomes the selection.
    static void duplicateSelectedItem(ListController *controller, const Copy &copy);
    /*
     * Swaps the arranged entries at `a` and `withObjectAtIndex`, unless one is not an index of
     * an arranged entry or both are the same. Afterwards `a` is selected when the selection
     * was elsewhere, else the other index, so a moved selected entry stays selected. As
     * with any insertion, a list that clears its filter on insertion shows every entry after.
     */
    static void swapObjectAtIndex(ListController *controller, qsizetype a, qsizetype withObjectAtIndex);
};
