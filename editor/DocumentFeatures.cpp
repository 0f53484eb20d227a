/*
 * Builds the features in a fixed order that settles the order of their menu entries and tool bar
 * items, and then hides the places none of them filled.
 */
#include "DocumentFeatures.h"

#include "ClipboardCommands.h"
#include "CommandSupport.h"
#include "DocumentSearchFeature.h"
#include "DocumentWindow.h"
#include "EditingCommands.h"
#include "SegmentEditorFeature.h"
#include "WordCountStatus.h"
#include "TextCommands.h"

#include <QMenu>
#include <QToolBar>

namespace {
// No empty menu or tool bar is shown.
void hideEmptyMenus(const DocumentWindow *window)
{
    for (DocumentWindow::Menu which : {DocumentWindow::Menu::Text, DocumentWindow::Menu::View}) {
        QMenu *menu = window->menu(which);
        menu->menuAction()->setVisible(!menu->isEmpty());
    }
    window->toolBar()->setVisible(!window->toolBar()->actions().isEmpty());
}
} // namespace

void installDocumentFeatures(DocumentWindow *window)
{
    CommandSupport::mirrorSelections(window);
    new ClipboardCommands(window); // first in the Edit menu, after undo and redo
    new EditingCommands(window);
    new DocumentSearchFeature(window);
    new SegmentEditorFeature(window);
    new WordCountStatus(window);
    new TextCommands(window);
    // Comes last because it looks at what the constructors above have added; an action added later
    // does not show a hidden menu again.
    hideEmptyMenus(window);
}
