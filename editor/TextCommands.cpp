/*
 * Fills the Text menu and runs its commands on the window's document. A command first checks that
 * records may be changed, then gathers its units or variants from the selection, the focus or the
 * settings, and hands them to the functions that do the work. Commands that can take long go
 * through withProgress, which shows progress and lets the user cancel. The two dialogs only edit
 * settings; the commands behind them read those settings afterwards.
 */
#include "TextCommands.h"

#include "BatchModificationDialog.h"
#include "DocumentWindow.h"
#include "LongRunProgress.h"
#include "SearchReplaceDialog.h"

#include <document/BatchModification.h>
#include <document/ModificationSettings.h>
#include <document/TMXDocument.h>
#include <document/TMXSearchReplace.h>
#include <foundation/Alert.h>
#include <foundation/ListController.h>
#include <foundation/Settings.h>
#include <store/RecordListController.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>
#include <widgets/TextWrappingTable.h>

#include <QAction>
#include <QMenu>
#include <QSet>

namespace {
using Units = QList<TMXModelObject_TU *>;
using Variants = QList<TMXModelObject_TUV *>;
using Operation = TextModification::Operation;

// The cast is unchecked, so the records have to be units, as those of the units controller are
// taken to be.
Units unitsOf(const QList<TMXModelObject *> &records)
{
    Units units;
    units.reserve(records.size());
    for (TMXModelObject *record : records)
        units.append(static_cast<TMXModelObject_TU *>(record));
    return units;
}

// Keeps the order of the units, with the variants of each unit together.
Variants variantsOf(const Units &units)
{
    Variants variants;
    for (const TMXModelObject_TU *unit : units)
        variants.append(Variants(unit->tuvs().begin(), unit->tuvs().end()));
    return variants;
}

// Each once, in the order first met.
Variants distinct(const ListController::Objects &objects)
{
    Variants variants;
    // Compares addresses, not contents: a, b, a gives a, b, while two variants with equal text
    // both stay.
    QSet<const void *> seen;
    for (void *object : objects) {
        if (!seen.contains(object)) {
            seen.insert(object);
            variants.append(static_cast<TMXModelObject_TUV *>(object));
        }
    }
    return variants;
}

// The selected objects of a list, or all it shows when none is selected.
ListController::Objects selectedOrShown(const ListController &list)
{
    const ListController::Objects selected = list.selectedObjects();
    return selected.isEmpty() ? list.arrangedObjects() : selected;
}

// Asks the window for its focus widget, which it remembers even while it is not the active window.
// Descendants count too, so a cell editor open inside a table is part of that table.
bool hasFocusIn(const QWidget *widget)
{
    const QWidget *focus = widget->window()->focusWidget();
    return focus && (focus == widget || widget->isAncestorOf(focus));
}
} // namespace

TextCommands::TextCommands(DocumentWindow *window)
    : QObject(window)
    , m_window(window)
    , m_progressDelay(LongRunProgress::ShowAfter)
{
    buildMenu();
}

// The commands of buildMenu are all added here, which also registers each of them with the window
// through addChangingAction.
void TextCommands::addCommand(const QString &title, std::function<void()> command)
{
    QAction *action = m_window->menu(DocumentWindow::Menu::Text)->addAction(title);
    connect(action, &QAction::triggered, this, [command = std::move(command)] { command(); });
    m_window->addChangingAction(action);
}

void TextCommands::buildMenu()
{
    QMenu *menu = m_window->menu(DocumentWindow::Menu::Text);
    const auto addOperations = [this](std::initializer_list<Operation> operations) {
        for (Operation operation : operations) {
            addCommand(TextModification::menuTitle(operation), [this, operation] { modifyText(operation); });
            // addCommand returns nothing, so the new action is fetched as the last of the menu.
            // That holds only as long as addCommand appends; inserted elsewhere, the number would
            // land on another action.
            m_window->menu(DocumentWindow::Menu::Text)->actions().last()->setData(int(operation));
        }
    };
    addOperations({Operation::Uppercase, Operation::Lowercase, Operation::WordCaps, Operation::SentenceCaps,
                   Operation::SentenceCapsForcingLowercase});
    menu->addSeparator();
    addOperations({Operation::Trim, Operation::RemoveMultipleSpaces, Operation::RemoveMultipleNewlines,
                   Operation::RemoveNonAlphanumerics, Operation::Clean});
    menu->addSeparator();
    addOperations({Operation::RemoveLeadingNumeralsAndPunctuation, Operation::RemoveTrailingNumeralsAndPunctuation,
                   Operation::TrimNumeralsAndPunctuation, Operation::SplitIntoSentences});
    menu->addSeparator();
    addCommand(tr("Batch Modification…"), [this] { runRemoveVariantsDialog(); });
    // The two removals differ just in the function passed; removeSelectedUnits does the check for
    // both.
    addCommand(tr("Remove Empty Units"), [this] { removeSelectedUnits(&BatchModification::removeEmptyTUs); });
    addCommand(tr("Remove Units Without Source or Target"),
               [this] { removeSelectedUnits(&BatchModification::removeTUsLackingTargetOrSourceTUVsAction); });
    addCommand(tr("Consolidate Sublanguages"), [this] { consolidateExtendedLanguageCodes(); });
    addCommand(tr("Merge Units"), [this] { mergeSelectedTUs(false); });
    // An entry of its own: Alt with a click belongs to the window manager.
    addCommand(tr("Merge Units with Line Breaks"), [this] { mergeSelectedTUs(true); });
    menu->addSeparator();
    addCommand(tr("Search and Replace…"), [this] { runSearchReplaceDialog(); });
}

// The progress object lives until the run has returned, then takes its dialog along. The run's
// result is passed on. As the return type is deduced, this definition must stand before its first
// use.
template<typename Run>
auto TextCommands::withProgress(const QString &label, Run run)
{
    // Timing starts here, so the units or variants should be gathered before the call if that is
    // not to count towards the delay.
    LongRunProgress progress(m_window, label);
    progress.setShowAfter(m_progressDelay);
    return run(progress.progress());
}

Variants TextCommands::tuvsAffectedByTextModification() const
{
    // Here the variant table alone decides, whatever units are selected.
    if (hasFocusIn(m_window->variantsTable()))
        return distinct(selectedOrShown(*m_window->variantsController()));
    const RecordListController *units = m_window->unitsController();
    const QList<TMXModelObject *> selected = units->selectedRecords();
    // With 3 of 500 displayed units selected, the variants of those 3 are taken; with none
    // selected, those of all 500.
    const Variants variants = variantsOf(unitsOf(selected.isEmpty() ? units->arrangedRecords() : selected));
    return distinct(ListController::Objects(variants.begin(), variants.end()));
}

void TextCommands::modifyText(Operation operation)
{
    TMXDocument *document = m_window->document();
    if (!document->canChangeRecords())
        return;
    // Splitting works on units and creates new ones, so it needs its own way of gathering input
    // and of updating the list afterwards.
    if (operation == Operation::SplitIntoSentences) {
        splitIntoSentences();
        return;
    }
    const Variants variants = tuvsAffectedByTextModification();
    // Capturing by reference is fine because withProgress finishes the run before it returns.
    withProgress(TextModification::actionName(operation), [&](const UndoableRun::Progress &progress) {
        return TextModification::modifyText(*document->store(), operation, variants, progress);
    });
}

void TextCommands::splitIntoSentences()
{
    RecordListController *list = m_window->unitsController();
    // Only selected units are split; unlike the other text operations, this does not fall back to
    // the displayed ones. The list is kept because it is needed again for the new selection.
    const QList<TMXModelObject *> selected = list->selectedRecords();
    const Units created = withProgress(TextModification::actionName(Operation::SplitIntoSentences),
                                       [&](const UndoableRun::Progress &progress) {
                                           return TextModification::splitIntoSentences(*m_window->document()->store(),
                                                                                        unitsOf(selected), progress);
                                       });
    // With nothing created, the list and its selection stay as they are.
    if (created.isEmpty())
        return;
    // Fetched before selecting, so that the new units can be in the list by then. With 2 units
    // selected and 3 created, 5 are asked to be selected: the old ones first, then the new.
    list->fetch();
    ListController::Objects chosen(selected.begin(), selected.end());
    for (TMXModelObject_TU *unit : created)
        chosen.append(unit);
    list->setSelectedObjects(chosen);
}

Units TextCommands::batchUnits() const
{
    const RecordListController *list = m_window->unitsController();
    switch (Settings::shared().integerValue(ModificationSettings::kBatchAffectedTUs)) {
    case int(BatchModification::Scope::Selected):
        return unitsOf(list->selectedRecords());
    case int(BatchModification::Scope::Displayed):
        return unitsOf(list->arrangedRecords());
    case int(BatchModification::Scope::All):
        // Taken from the document rather than the table, so units that are not displayed are
        // included.
        return m_window->document()->allTUs();
    default:
        return {};
    }
}

// The numbers do not mean the same as in batchUnits: by the header, 0 is all units here but the
// selected ones there, and 2 the reverse. The two settings must not be mixed. The dialog's "No
// units", -1, ends in the default case.
Units TextCommands::searchReplaceUnits() const
{
    const RecordListController *list = m_window->unitsController();
    switch (Settings::shared().integerValue(ModificationSettings::kTranslationUnitScope)) {
    case 0:
        return m_window->document()->allTUs();
    case 1:
        return unitsOf(list->arrangedRecords());
    case 2:
        return unitsOf(list->selectedRecords());
    default:
        return {};
    }
}

// The dialog can be open for a while, so whether records may be changed is checked after it, in
// runBatchModification, and not before.
int TextCommands::runRemoveVariantsDialog()
{
    BatchModificationDialog dialog(m_window->document()->uniqueLanguages(), m_window);
    const int code = dialog.exec();
    if (code == BatchModificationDialog::Run)
        runBatchModification();
    return code;
}

void TextCommands::runBatchModification()
{
    TMXDocument *document = m_window->document();
    if (!document->canChangeRecords())
        return;
    // Units and steps are read once, before the run begins. Events are processed while it reports
    // progress, and the run keeps working with what was read here.
    const Units units = batchUnits();
    const BatchModification::Steps steps = BatchModification::Steps::fromSettings();
    withProgress(tr("Batch modify TUs"), [&](const UndoableRun::Progress &progress) {
        return BatchModification::runBatchModification(*document, units, steps, progress);
    });
}

int TextCommands::runSearchReplaceDialog()
{
    SearchReplaceDialog dialog(m_window);
    const int code = dialog.exec();
    if (code == SearchReplaceDialog::Run)
        searchReplaceFromDialogSettings();
    return code;
}

void TextCommands::searchReplaceFromDialogSettings()
{
    TMXDocument *document = m_window->document();
    if (!document->canChangeRecords())
        return;
    const Units units = searchReplaceUnits();
    const TMXSearchReplace::Options options = TMXSearchReplace::Options::fromSettings();
    // The outcome comes back through withProgress, so the progress dialog is already gone when the
    // alert below appears.
    const TMXSearchReplace::Outcome outcome =
        withProgress(tr("Search/replace"), [&](const UndoableRun::Progress &progress) {
            return TMXSearchReplace::searchReplace(*document, units, options, progress);
        });
    // Only skipped language codes are reported; otherwise the command ends without a message.
    if (outcome.skippedLanguageCodes > 0) {
        Alert::run({tr("%n variants kept their language code.", nullptr, int(outcome.skippedLanguageCodes)),
                    tr("The replacement would have left their codes empty, and every variant needs one."),
                    {},
                    AlertRequest::Style::Information});
    }
}

// Passes the controller rather than a list of units, so the given function works out the units
// itself. It runs without withProgress, and its result is not used.
void TextCommands::removeSelectedUnits(bool (*remove)(TMXDocument &, RecordListController &))
{
    if (m_window->document()->canChangeRecords())
        remove(*m_window->document(), *m_window->unitsController());
}

void TextCommands::mergeSelectedTUs(bool withLineBreaks)
{
    if (!m_window->document()->canChangeRecords())
        return;
    // Likewise takes the selection from the controller and shows no progress dialog.
    BatchModification::mergeSelectedTUs(*m_window->document(), *m_window->unitsController(), withLineBreaks);
}

void TextCommands::consolidateExtendedLanguageCodes()
{
    TMXDocument *document = m_window->document();
    if (!document->canChangeRecords())
        return;
    // Passes neither units nor selection: the command is given the document as a whole.
    withProgress(tr("Consolidate sublanguages"), [&](const UndoableRun::Progress &progress) {
        return BatchModification::consolidateExtendedLanguageCodes(*document, progress);
    });
}
