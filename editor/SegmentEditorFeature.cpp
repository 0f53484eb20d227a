/*
 * Keeps a text pane below the tables in step with the one variant to be edited. Selection changes
 * in either table lead to showSelectedVariant, changes in the store reach the handlers set by
 * followStore, and edits in the pane go to writeEdit. All of them share m_variant, a bare pointer
 * to a record of the current store, so it has to be cleared as soon as that record is gone.
 * m_writing tells the feature's own writes from changes made elsewhere.
 */
#include "SegmentEditorFeature.h"

#include "DocumentWindow.h"

#include <document/TMXDocument.h>
#include <store/RecordListController.h>
#include <store/RecordStore.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>
#include <widgets/SegmentTextView.h>
#include <widgets/SegmentTokenDelegate.h>
#include <widgets/TextWrappingTable.h>

#include <foundation/ListController.h>

#include <QAction>
#include <QMenu>
#include <foundation/UndoManager.h>

SegmentEditorFeature::SegmentEditorFeature(DocumentWindow *window)
    : QObject(window)
    , m_window(window)
    , m_view(new SegmentTextView(window))
{
    m_view->setObjectName(QStringLiteral("segmentTextView"));
    m_view->setPlaceholderText(tr("Select one variant to edit its text."));
    window->addPaneBelowVariants(m_view);
    // Column delegates set by other features take precedence over these.
    window->unitsTable()->setItemDelegate(new SegmentTokenDelegate(window->unitsTable()));
    window->variantsTable()->setItemDelegate(new SegmentTokenDelegate(window->variantsTable()));
    ListController *variants = window->variantsController();
    connect(variants, &ListController::selectionChanged, this, &SegmentEditorFeature::showSelectedVariant);
    followUnits(window->unitsController());
    // The window can replace its units controller, so the selection connection has to move to the
    // new one.
    connect(window, &DocumentWindow::unitsControllerChanged, this, &SegmentEditorFeature::followUnits);
    QAction *focus = window->menu(DocumentWindow::Menu::Edit)->addAction(tr("Edit Segment Text"));
    focus->setObjectName(QStringLiteral("editSegmentTextAction"));
    focus->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    connect(focus, &QAction::triggered, m_view, [this] { m_view->setFocus(Qt::ShortcutFocusReason); });
    TMXDocument *document = window->document();
    followStore(document->store());
    connect(document, &TMXDocument::storeChanged, this, [this](RecordStore *store) {
        // Cleared before showSelectedVariant compares it: a new record at the old address would
        // otherwise pass for the variant already shown.
        m_variant = nullptr; // the old store's records are gone
        followStore(store);
        showSelectedVariant();
    });
    connect(document, &TMXDocument::isImportingChanged, this, &SegmentEditorFeature::updateEditable);
    connect(m_view, &SegmentTextView::segmentEdited, this, &SegmentEditorFeature::writeEdit);
    // Sets the pane's first text and its read-only state.
    showSelectedVariant();
}

SegmentEditorFeature::~SegmentEditorFeature() = default;

// Drops the connection to the former controller first, so that one never triggers updates again. A
// null controller leaves no connection.
void SegmentEditorFeature::followUnits(RecordListController *units)
{
    disconnect(m_unitsConnection);
    if (units)
        m_unitsConnection = connect(units, &ListController::selectionChanged, this, &SegmentEditorFeature::showSelectedVariant);
}

// The selected variant; with none selected, the source variant of the one selected unit.
TMXModelObject_TUV *SegmentEditorFeature::variantToShow() const
{
    const ListController::Objects variants = m_window->variantsController()->selectedObjects();
    if (variants.size() == 1)
        return static_cast<TMXModelObject_TUV *>(variants.first());
    const RecordListController *units = m_window->unitsController();
    const QList<TMXModelObject *> selected = units ? units->selectedRecords() : QList<TMXModelObject *>();
    // The unit counts only when no variant is selected. Two selected variants give none, even with
    // a single unit selected, because the pane could not tell which to edit.
    if (!variants.isEmpty() || selected.size() != 1)
        return nullptr;
    const auto *unit = static_cast<const TMXModelObject_TU *>(selected.first());
    if (TMXModelObject_TUV *source = unit->sourceLanguageTuv())
        return source;
    // Without a source variant, the unit's first one is taken; a unit without variants gives none.
    return unit->tuvs().empty() ? nullptr : *unit->tuvs().begin();
}

void SegmentEditorFeature::showSelectedVariant()
{
    TMXModelObject_TUV *variant = variantToShow();
    // A null result goes on even if m_variant is null already: the constructor's call depends on
    // this to empty the pane and make it read-only.
    if (variant == m_variant && variant)
        return; // the same variant shown again: its changes come as changes of it
    m_variant = variant;
    showVariant();
}

void SegmentEditorFeature::showVariant()
{
    m_view->setSegment(m_variant ? m_variant->segText() : TMXSegmentText());
    updateEditable();
}

// Moves both store connections to the given store; null just drops the old ones.
void SegmentEditorFeature::followStore(RecordStore *store)
{
    disconnect(m_storeConnection);
    disconnect(m_deletionConnection);
    if (!store)
        return;
    m_storeConnection = connect(store, &RecordStore::recordDidChange, this,
                                [this](TMXModelObject *record, const QString &key) {
                                    // Other keys do not touch the shown text. While writeEdit
                                    // runs, the pane already holds the new text, and setting it
                                    // again would interfere with typing. This works for notices
                                    // that arrive before m_writing is cleared.
                                    if (record == m_variant && key == u"segValue" && !m_writing)
                                        showVariant();
                                });
    m_deletionConnection = connect(store, &RecordStore::objectsDidChange, this,
                                   [this](const auto &, const auto &, const QList<TMXModelObject *> &deleted) {
                                       // The pointer is dropped before the pane is refreshed, so
                                       // showVariant never reads the deleted record.
                                       if (m_variant && deleted.contains(m_variant)) {
                                           m_variant = nullptr;
                                           showVariant();
                                       }
                                   });
}

// Depends on the variant and on the document's state, so it runs when either the shown variant or
// the importing state changes.
void SegmentEditorFeature::updateEditable()
{
    m_view->setReadOnly(!m_variant || !m_window->document()->canChangeRecords());
}

void SegmentEditorFeature::writeEdit(const QString &actionName)
{
    // The same condition as in updateEditable, checked again at the moment of writing.
    if (!m_variant || !m_window->document()->canChangeRecords())
        return;
    UndoManager *undo = m_window->document()->undoManager();
    m_writing = true;
    // The text and its action name go into one group, so that an edit is undone as a single named
    // step.
    undo->beginUndoGrouping();
    m_variant->setSegText(m_view->segment());
    undo->setActionName(actionName);
    undo->endUndoGrouping();
    m_writing = false;
}
