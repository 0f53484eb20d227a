#include "DocumentFeatures.h"

#include "DocumentWindow.h"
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
    new TextCommands(window);
    hideEmptyMenus(window);
}
