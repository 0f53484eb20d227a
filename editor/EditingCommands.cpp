/*
 * Gives a document window its unit-editing commands and decides what a double-click in its two
 * tables does. The constructor builds the Edit menu first, because the tool bar takes its two
 * drop-downs from the insert and delete menus made there. A command reads the selection or the
 * settings when it runs, not when its menu is built. Variant, note, property and attribute
 * commands return when they find nothing to act on and otherwise do their work inside
 * `runUndoable`; inserting and deleting units goes through `RecordOrdering`. Double-clicks arrive
 * through an event filter, which either leaves them to the table or moves between a unit and its
 * variant.
 */
#include "EditingCommands.h"

#include "AddNotesDialog.h"
#include "CommandSupport.h"
#include "DocumentWindow.h"
#include "EditingSettings.h"

#include <document/TMXDocument.h>
#include <foundation/ListController.h>
#include <foundation/Settings.h>
#include <store/RecordListController.h>
#include <store/RecordOrdering.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>
#include <widgets/TextWrappingTable.h>

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

using CommandSupport::runUndoable;
using CommandSupport::selectedUnits;
using RecordList = QList<TMXModelObject *>;
using VariantChoice = UnitOperations::VariantChoice;

namespace {
// Read from the settings on each call rather than kept in a member, so a change holds from the
// next double-click.
bool tableClickMoves()
{
    return Settings::shared().boolValue(EditingSettings::kTableClickMoves);
}

// Calls `clear` on each unit (bit 1 of `parts`) and on each of its variants (bit 2).
void clearParts(const QList<TMXModelObject_TU *> &units, int parts, const std::function<void(TMXModelObject &)> &clear)
{
    for (TMXModelObject_TU *tu : units) {
        // The bits are tested separately: 3 & 1 and 3 & 2 are both nonzero, so
        // `OfUnitsAndVariants` clears the unit and then its variants, while 2 leaves the unit
        // itself alone.
        if (parts & EditingCommands::OfUnits)
            clear(*tu);
        if (parts & EditingCommands::OfVariants) {
            // Goes over a separate list of the variants, so that the loop does not depend on the
            // unit's own collection while `clear` changes records.
            for (TMXModelObject_TUV *tuv : QList<TMXModelObject_TUV *>(tu->tuvs().begin(), tu->tuvs().end()))
                clear(*tuv);
        }
    }
}

// The cast is unchecked: each record passed in must be a translation unit, as the records of the
// units controller are taken to be. The order is kept.
QList<TMXModelObject_TU *> unitsOf(const RecordList &records)
{
    QList<TMXModelObject_TU *> units;
    units.reserve(records.size());
    for (TMXModelObject *record : records)
        units.append(static_cast<TMXModelObject_TU *>(record));
    return units;
}
} // namespace

EditingCommands::EditingCommands(DocumentWindow *window)
    : QObject(window)
    , m_window(window)
{
    buildEditMenu();
    buildToolBar();
    buildViewMenu();
    // Qt delivers mouse events of a scroll area to its viewport, so a filter on the table itself
    // would miss the double-clicks. `eventFilter` tells the two tables apart by these same
    // viewports.
    window->unitsTable()->viewport()->installEventFilter(this);
    window->variantsTable()->viewport()->installEventFilter(this);
}

// Makes an action that goes off while the file is read, through `addChangingAction`. Entries that
// change no records, such as those of the View menu, are added to their menu directly instead.
// `name` is copied into the object name, so it need only live as long as the call.
QAction *EditingCommands::addAction(QMenu *menu, const QString &text, const char *name, std::function<void()> run,
                                    const QKeySequence &shortcut)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    // With `this` as the context, the connection ends when this object is destroyed, so a `run`
    // that captured `this` is not called after that.
    connect(action, &QAction::triggered, this, std::move(run));
    m_window->addChangingAction(action);
    return action;
}

void EditingCommands::buildEditMenu()
{
    QMenu *edit = m_window->menu(DocumentWindow::Menu::Edit);
    m_insertMenu = new QMenu(tr("Insert Unit"), m_window);
    addAction(m_insertMenu, tr("Insert Unit After Selection"), "insertUnitAfterAction", [this] { insertUnit(false); },
              QKeySequence(Qt::CTRL | Qt::Key_I));
    addAction(m_insertMenu, tr("Insert Unit Before Selection"), "insertUnitBeforeAction", [this] { insertUnit(true); },
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    // Both menus show the same action objects, so shortcut and enabled state are shared.
    // `addActions` takes no ownership: the actions still belong to the insert menu, which must
    // outlive their use here.
    edit->addActions(m_insertMenu->actions());

    m_deleteMenu = new QMenu(tr("Delete"), m_window);
    addAction(m_deleteMenu, tr("Delete Units"), "deleteUnitsAction", [this] { deleteUnits(); },
              QKeySequence(Qt::CTRL | Qt::Key_Delete));
    QMenu *variants = m_deleteMenu->addMenu(tr("Delete Variants"));
    addAction(variants, tr("All Variants"), "deleteAllVariantsAction", [this] { deleteVariants(VariantChoice::All); });
    addAction(variants, tr("Source and Target Variants"), "deleteSourceAndTargetVariantsAction",
              [this] { deleteVariants(VariantChoice::SourceAndTarget); });
    addAction(variants, tr("Variants of Other Languages"), "deleteOtherVariantsAction",
              [this] { deleteVariants(VariantChoice::NotSourceAndTarget); });
    addAction(variants, tr("Selected Variants"), "deleteSelectedVariantsAction", [this] { deleteSelectedVariants(); });
    variants->addSeparator();
    // An option rather than a command: nothing is connected to it, and `deleteVariants` reads its
    // check mark when it runs. It starts unchecked.
    m_deleteEmptiedUnits = variants->addAction(tr("Also Delete Units Left Without Variants"));
    m_deleteEmptiedUnits->setObjectName(QStringLiteral("deleteEmptiedUnitsAction"));
    m_deleteEmptiedUnits->setCheckable(true);

    struct Clearing
    {
        QString menu;
        const char *name;
        void (EditingCommands::*run)(int);
    };
    // Three kinds times three scopes give nine actions. Object names are joined from both tables:
    // "deleteNotes" and "OfUnitsAction" make "deleteNotesOfUnitsAction", so changing either piece
    // renames several actions.
    for (const Clearing &clearing : {Clearing{tr("Delete Notes"), "deleteNotes", &EditingCommands::deleteNotes},
                                     Clearing{tr("Delete Properties"), "deleteProperties", &EditingCommands::deleteProperties},
                                     Clearing{tr("Delete Attributes"), "deleteAttributes", &EditingCommands::deleteAttributes}}) {
        QMenu *menu = m_deleteMenu->addMenu(clearing.menu);
        for (auto [text, parts, suffix] : {std::tuple{tr("Of Units"), int(OfUnits), "OfUnitsAction"},
                                           std::tuple{tr("Of Variants"), int(OfVariants), "OfVariantsAction"},
                                           std::tuple{tr("Of Units and Variants"), int(OfUnitsAndVariants),
                                                      "OfUnitsAndVariantsAction"}}) {
            const QByteArray name = QByteArray(clearing.name) + suffix;
            // The lambda holds its own copies of the member pointer and of `parts`, since the
            // loop's variables are gone by the time the action is triggered.
            addAction(menu, text, name.constData(), [this, run = clearing.run, parts] { (this->*run)(parts); });
        }
    }
    edit->addActions(m_deleteMenu->actions());
    addAction(edit, tr("Add Notes…"), "addNotesAction", [this] { runAddNotesDialog(); });
    edit->addSeparator();
}

// The insert and delete control: a click inserts after the selection or deletes the selected
// units; the arrow beside each offers the other forms.
void EditingCommands::buildToolBar()
{
    QToolBar *bar = m_window->toolBar();
    for (auto [menu, text] : {std::pair{m_insertMenu, tr("Insert")}, std::pair{m_deleteMenu, tr("Delete")}}) {
        auto *button = new QToolButton(bar);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setMenu(menu);
        // A plain click runs the first action of the menu, here insert after the selection or
        // delete units. The order of the calls in `buildEditMenu` therefore matters: another
        // action put first would become the click's command.
        button->setDefaultAction(menu->actions().first());
        button->setText(text);
        button->setToolTip(menu->actions().first()->text());
        bar->addWidget(button);
    }
}

void EditingCommands::buildViewMenu()
{
    QMenu *view = m_window->menu(DocumentWindow::Menu::View);
    QAction *source = view->addAction(tr("Edit Source Variant"));
    source->setObjectName(QStringLiteral("editSourceVariantAction"));
    connect(source, &QAction::triggered, this, [this] { editCurrentTranslationUnit(0); });
    QAction *target = view->addAction(tr("Edit Target Variant"));
    target->setObjectName(QStringLiteral("editTargetVariantAction"));
    connect(target, &QAction::triggered, this, [this] { editCurrentTranslationUnit(1); });
    QAction *units = view->addAction(tr("Back to Units"));
    connect(units, &QAction::triggered, this, [this] { m_window->unitsTable()->setFocus(); });
    view->addSeparator();
    QAction *moves = view->addAction(tr("Double-Click Opens the Variant"));
    moves->setObjectName(QStringLiteral("tableClickMovesAction"));
    moves->setCheckable(true);
    // Set before `toggled` is connected, so that showing the stored value does not write it back.
    moves->setChecked(tableClickMoves());
    moves->setToolTip(tr("A double-click in the units opens the variant instead of editing the text; "
                         "Shift and double-click does so either way."));
    connect(moves, &QAction::toggled, this,
            [](bool on) { Settings::shared().setValue(EditingSettings::kTableClickMoves, on); });
    // The other direction, from setting to check mark. The two do not chase each other: switching
    // the item on stores true, and a `setChecked(true)` coming back changes nothing, so `toggled`
    // is not emitted again.
    Settings::shared().observe(EditingSettings::kTableClickMoves, moves,
                               [moves](const QVariant &value) { moves->setChecked(value.toBool()); });
}

void EditingCommands::insertUnit(bool beforeSelection)
{
    RecordListController *units = m_window->unitsController();
    RecordStore *store = m_window->document()->store();
    const QString name = tr("Insert translation unit");
    // Holds the new unit and the update of its attributes together as one undo step. The group is
    // closed even when no unit was made, so that begin and end stay paired.
    store->beginUndoGroup(name);
    if (TMXModelObject *made = RecordOrdering::createIndexedEntityInArrayController(units, beforeSelection, name))
        UnitOperations::bumpUpdateAttributes(*static_cast<TMXModelObject_TU *>(made));
    store->endUndoGroup();
}

void EditingCommands::deleteUnits()
{
    RecordListController *units = m_window->unitsController();
    // The selection goes over as rows, which mean something only together with the controller they
    // came from. An empty selection is passed on too, not caught here.
    RecordOrdering::deleteIndexedEntities(units->selectionIndexes(), units, tr("Delete translation units"));
}

void EditingCommands::deleteVariants(VariantChoice choice)
{
    const QList<TMXModelObject_TU *> units = selectedUnits(*m_window);
    if (units.isEmpty())
        return;
    QString name;
    switch (choice) {
    case VariantChoice::All: name = tr("Delete all variants"); break;
    case VariantChoice::SourceAndTarget: name = tr("Delete source and target variants"); break;
    case VariantChoice::NotSourceAndTarget: name = tr("Delete variants of other languages"); break;
    }
    const bool deleteEmptied = m_deleteEmptiedUnits->isChecked();
    // Tells whether any unit would change. For a unit that already has no variants,
    // `chosenVariants` has nothing to offer: with the option off it does not count, with the
    // option on the unit itself is to be deleted and does.
    const bool changes = std::any_of(units.begin(), units.end(), [&](const TMXModelObject_TU *tu) {
        return !UnitOperations::chosenVariants(*tu, choice).isEmpty() || (deleteEmptied && tu->tuvs().isEmpty());
    });
    if (!changes)
        return; // no undo step that undoes nothing
    // The body captures local variables by reference, so it relies on `runUndoable` calling it
    // before returning.
    runUndoable(*m_window, name, [&] {
        UnitOperations::removeChosenVariants(units, choice, deleteEmptied);
        return RecordList();
    });
}

void EditingCommands::deleteSelectedVariants()
{
    const QList<TMXModelObject_TUV *> variants = CommandSupport::selectedVariants(*m_window);
    if (variants.isEmpty())
        return;
    runUndoable(*m_window, tr("Delete variants"), [&] {
        // Each selected unit is given the whole list; the variants are not sorted by unit here.
        for (TMXModelObject_TU *tu : selectedUnits(*m_window))
            UnitOperations::removeVariants(*tu, variants);
        return RecordList();
    });
}

void EditingCommands::deleteNotes(int parts)
{
    const QList<TMXModelObject_TU *> units = selectedUnits(*m_window);
    if (units.isEmpty())
        return;
    runUndoable(*m_window, tr("Delete notes"), [&] {
        clearParts(units, parts, UnitOperations::deleteNotes);
        return RecordList();
    });
}

void EditingCommands::deleteProperties(int parts)
{
    const QList<TMXModelObject_TU *> units = selectedUnits(*m_window);
    if (units.isEmpty())
        return;
    runUndoable(*m_window, tr("Delete properties"), [&] {
        clearParts(units, parts, UnitOperations::deleteProperties);
        return RecordList();
    });
}

void EditingCommands::deleteAttributes(int parts)
{
    const QList<TMXModelObject_TU *> units = selectedUnits(*m_window);
    if (units.isEmpty())
        return;
    runUndoable(*m_window, tr("Delete attributes"), [&] {
        clearParts(units, parts, [](TMXModelObject &record) { record.removeAttributes(); });
        return RecordList();
    });
}

// Takes everything from the settings as they stand at the call: the notes, the units affected and
// the mode. That is why `runAddNotesDialog` calls it only once the dialog is accepted.
void EditingCommands::addNotesAsSet()
{
    const Settings &settings = Settings::shared();
    QList<QVariantMap> notes;
    for (const QVariant &note : settings.listValue(EditingSettings::kPasteNotesToAdd))
        notes.append(note.toMap());
    QList<TMXModelObject_TU *> units;
    switch (settings.integerValue(EditingSettings::kAddNoteAffects)) {
    case EditingSettings::SelectedUnits: units = selectedUnits(*m_window); break;
    case EditingSettings::DisplayedUnits: units = unitsOf(m_window->unitsController()->arrangedRecords()); break;
    case EditingSettings::AllUnits: units = m_window->document()->allTUs(); break;
    // An unknown stored value, such as 7, leaves `units` empty, and the check below then ends the
    // command without a change.
    default: break;
    }
    const bool replace = settings.integerValue(EditingSettings::kAddNoteMode) == EditingSettings::AddNoteModeReplace;
    // An empty list of notes is nothing to add, but in replace mode it still goes on, as replacing
    // by nothing is a change of its own.
    if (units.isEmpty() || (notes.isEmpty() && !replace))
        return;
    runUndoable(*m_window, replace ? tr("Replace notes") : tr("Add notes"), [&] {
        for (TMXModelObject_TU *tu : units)
            UnitOperations::addNotes(*tu, notes, replace);
        return RecordList();
    });
}

void EditingCommands::runAddNotesDialog()
{
    AddNotesDialog dialog(m_window);
    if (dialog.exec() == QDialog::Accepted)
        addNotesAsSet();
}

void EditingCommands::editCurrentTranslationUnit(int column)
{
    const QList<TMXModelObject_TU *> units = selectedUnits(*m_window);
    if (units.isEmpty())
        return;
    TextWrappingTable *table = m_window->unitsTable();
    // `first()` needs a non-empty list; this relies on the check of the selected units above.
    const qsizetype row = m_window->unitsController()->selectionIndexes().first();
    table->scrollTo(table->model()->index(int(row), 0));
    TMXModelObject_TU *tu = units.first();
    // Column 0 falls back to the target when the unit has no source variant, but a missing target
    // does not fall back to the source. With only a source variant, column 1 scrolls to the row
    // and then returns, leaving the selection and focus as they were.
    TMXModelObject_TUV *tuv = column == 0 ? tu->sourceLanguageTuv() : nullptr;
    if (!tuv)
        tuv = tu->targetLanguageTuv();
    if (!tuv)
        return;
    m_window->variantsController()->setSelectedObjects({tuv});
    m_window->variantsTable()->setFocus();
}

// Returning true keeps the event from the table, so no in-place editing starts from it; false lets
// the table handle it as usual.
bool EditingCommands::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonDblClick)
        return false;
    const auto *click = static_cast<QMouseEvent *>(event);
    if (watched == m_window->unitsTable()->viewport())
        return unitsDoubleClicked(click->position().toPoint(), click->modifiers());
    if (watched == m_window->variantsTable()->viewport() && (tableClickMoves() || click->modifiers() & Qt::ShiftModifier))
        return variantsDoubleClicked();
    return false;
}

// Edits the clicked text in place, if the unit has that variant; moves to the variant instead
// when asked to. The first click of the two selected the row.
bool EditingCommands::unitsDoubleClicked(const QPoint &at, Qt::KeyboardModifiers modifiers)
{
    // The position is relative to the viewport, which is what `indexAt` expects. Below the last
    // row the index is invalid and the click is left to the table.
    const QModelIndex index = m_window->unitsTable()->indexAt(at);
    if (!index.isValid())
        return false;
    if (tableClickMoves() || modifiers & Qt::ShiftModifier) {
        m_window->unitsController()->setSelectionIndexes({index.row()}); // Shift's first click may have added a range
        editCurrentTranslationUnit(index.column());
        return true;
    }
    // `value` gives null for a row outside the list, which ends below like a missing variant.
    const auto *tu = static_cast<const TMXModelObject_TU *>(m_window->unitsController()->arrangedObjects().value(index.row()));
    const TMXModelObject_TUV *tuv = !tu ? nullptr : index.column() == 0 ? tu->sourceLanguageTuv() : tu->targetLanguageTuv();
    // For a unit with only a source variant, a double-click in column 0 returns false and the
    // table may edit, while one in column 1 returns true and is swallowed.
    return tuv == nullptr; // nothing to edit: the click does nothing
}

// The way back from `editCurrentTranslationUnit`: only the focus moves, and true keeps the
// variants table from editing the clicked text.
bool EditingCommands::variantsDoubleClicked()
{
    m_window->unitsTable()->setFocus();
    return true;
}
