/*
 * Fills the window's Edit menu with copy and paste actions and runs them on whatever is selected
 * when they are triggered. A copy fills a fresh QMimeData and gives it to the clipboard, leaving
 * the clipboard alone when nothing is selected. A paste checks the clipboard and fixes its
 * insertion place first, changes the store inside CommandSupport::runUndoable, and selects the new
 * records once the undo group is closed. The trim and replace switches are kept in the shared
 * settings, while the line-per-unit switch lives only in its menu action.
 */
#include "ClipboardCommands.h"

#include "CommandSupport.h"
#include "DocumentWindow.h"
#include "EditingSettings.h"

#include <document/TMXDocument.h>
#include <foundation/ListController.h>
#include <foundation/Settings.h>
#include <store/RecordClipboard.h>
#include <store/RecordListController.h>
#include <store/TabSeparatedText.h>
#include <store/TMXModelObject_Header.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>
#include <store/UnitOperations.h>
#include <text/TMXLanguageCodeTransformer.h>
#include <widgets/TextWrappingTable.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

using CommandSupport::selectedUnits;
using CommandSupport::selectedVariants;
using RecordList = QList<TMXModelObject *>;

namespace {
// The entity names by which the paste methods ask RecordClipboard whether the clipboard can create
// units or variants.
const QString s_unitEntity = QStringLiteral("tu");
const QString s_variantEntity = QStringLiteral("tuv");

// The clipboard owns the data.
void putOnClipboard(QMimeData *data)
{
    QGuiApplication::clipboard()->setMimeData(data);
}

const QMimeData *clipboardData()
{
    return QGuiApplication::clipboard()->mimeData();
}

// Pasted units go right after the last selected unit in the file, not after its row: with a
// filter on, the row after it may be far from it.
qint64 unitInsertionIndex(const DocumentWindow &window)
{
    const QList<TMXModelObject_TU *> units = selectedUnits(window);
    // Starting from -1 makes an empty selection give 0, the front of the file. The largest index
    // counts, not the last one listed: units at 9 and 4 give 10.
    qint64 last = -1;
    for (const TMXModelObject_TU *tu : units)
        last = std::max(last, tu->index());
    return last + 1;
}

// An empty name gives an empty code, which pasteTextAsUnits takes as a reason to paste nothing.
QString documentCode(const QString &displayName)
{
    return displayName.isEmpty() ? QString() : TMXLanguageCodeTransformer::displayNameToLanguageCode(displayName, false);
}

// Lists of derived and base pointers are unrelated types, so the list is rebuilt element by
// element for the calls that take plain records.
RecordList recordsOf(const QList<TMXModelObject_TU *> &units)
{
    return RecordList(units.begin(), units.end());
}
} // namespace

ClipboardCommands::ClipboardCommands(DocumentWindow *window)
    : QObject(window)
    , m_window(window)
{
    buildMenu();
}

// Creates an action that runs the given function. This object is the connection's context, so the
// function, which captures it, is not called after it is destroyed. The default shortcut is empty,
// which leaves the action without a key.
QAction *ClipboardCommands::addAction(QMenu *menu, const QString &text, const char *name, std::function<void()> run,
                                      const QKeySequence &shortcut)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, std::move(run));
    return action;
}

void ClipboardCommands::buildMenu()
{
    QMenu *edit = m_window->menu(DocumentWindow::Menu::Edit);
    addAction(edit, tr("Copy"), "copyAction", [this] { copy(); }, QKeySequence::Copy);
    addAction(edit, tr("Copy Source and Target Text"), "copySourceAndTargetAction", [this] { copySourceAndTargetText(); },
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    addAction(edit, tr("Copy Variant Text"), "copyVariantTextAction", [this] { copyVariantText(); });
    QMenu *tabbed = edit->addMenu(tr("Copy as Tab-Separated Text"));
    addAction(tabbed, tr("Source Text"), "copyTabbedSourceAction", [this] { copyTabSeparatedText(SourceText); });
    addAction(tabbed, tr("Target Text"), "copyTabbedTargetAction", [this] { copyTabSeparatedText(TargetText); });
    addAction(tabbed, tr("Source and Target Text"), "copyTabbedSourceAndTargetAction",
              [this] { copyTabSeparatedText(SourceText | TargetText); });
    addAction(tabbed, tr("All Variants"), "copyTabbedAllVariantsAction", [this] { copyTabSeparatedText(AllVariants); });
    tabbed->addSeparator();
    // Kept as a member because copyTabSeparatedText reads its tick at the moment of copying. It
    // starts ticked for each window and is not written to the settings.
    m_lineBreaks = tabbed->addAction(tr("A Line per Unit"));
    m_lineBreaks->setObjectName(QStringLiteral("tabbedLineBreaksAction"));
    m_lineBreaks->setCheckable(true);
    m_lineBreaks->setChecked(true);
    QAction *trim = tabbed->addAction(tr("Trim Blanks"));
    trim->setObjectName(QStringLiteral("tabbedTrimAction"));
    trim->setCheckable(true);
    // The setting gives the first tick and takes every later change; copyTabSeparatedText reads
    // the setting, not this action.
    trim->setChecked(Settings::shared().boolValue(EditingSettings::kTrimWhitespace));
    connect(trim, &QAction::toggled, this,
            [](bool on) { Settings::shared().setValue(EditingSettings::kTrimWhitespace, on); });
    edit->addSeparator();

    QAction *pasteUnitsAction = addAction(edit, tr("Paste Units"), "pasteUnitsAction", [this] { pasteUnits(); },
                                          QKeySequence::Paste);
    QAction *pasteVariantsAction = addAction(edit, tr("Paste Variants"), "pasteVariantsAction",
                                             [this] { pasteVariants(); }, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    QAction *pasteText = addAction(edit, tr("Paste Text as Units"), "pasteTextAsUnitsAction",
                                   [this] { pasteTextAsUnits(); });
    // The three pastes alter the document, so the window is told of them; the copies and the
    // switches are not registered.
    for (QAction *action : {pasteUnitsAction, pasteVariantsAction, pasteText})
        m_window->addChangingAction(action);
    QAction *replace = edit->addAction(tr("Pasted Variants Replace Those of Their Language"));
    replace->setObjectName(QStringLiteral("replaceSameLanguageAction"));
    replace->setCheckable(true);
    // pasteVariants reads this setting when it runs, so a change takes effect with the next paste.
    replace->setChecked(Settings::shared().boolValue(EditingSettings::kReplaceDroppedTuvsWithSameLanguage));
    connect(replace, &QAction::toggled, this,
            [](bool on) { Settings::shared().setValue(EditingSettings::kReplaceDroppedTuvsWithSameLanguage, on); });
    edit->addSeparator();
}

// The window's focus widget decides what is copied: the variants table gives variants, the units
// table or no focus widget at all gives units, and any other widget leaves the clipboard as it
// was.
void ClipboardCommands::copy()
{
    const QWidget *focused = m_window->focusWidget();
    if (focused == m_window->variantsTable()) {
        const QList<TMXModelObject_TUV *> variants = selectedVariants(*m_window);
        if (variants.isEmpty())
            return;
        auto *data = new QMimeData;
        // The false here asks for the records themselves; copyVariantText makes the same call with
        // true to get text alone.
        RecordClipboard::copyTUVsFromArray(variants, data, false);
        putOnClipboard(data);
        return;
    }
    if (focused && focused != m_window->unitsTable())
        return;
    const QList<TMXModelObject_TU *> units = selectedUnits(*m_window);
    if (units.isEmpty())
        return;
    auto *data = new QMimeData;
    // These options are fixed, so the tab-separated switches in the menu have no effect on a plain
    // copy.
    RecordClipboard::copyTUsFromArray(units, data,
                                      {.allVariants = true,
                                       .sourceLanguage = CommandSupport::sourceLanguageCode(*m_window),
                                       .targetLanguage = CommandSupport::targetLanguageCode(*m_window),
                                       .addLineBreaks = true,
                                       .trimWhitespace = true});
    putOnClipboard(data);
}

// Text only: another program gets the texts, and a paste here finds no units in it.
void ClipboardCommands::copySourceAndTargetText()
{
    // Passing LineBreaks makes the result independent of the line-per-unit tick: the parts are 1 |
    // 2 | 8 = 11. Trimming still follows the setting.
    copyTabSeparatedText(SourceText | TargetText | LineBreaks);
}

// Unlike copy(), this does not look at the focus: the selected variants are taken even while the
// units table has the keyboard.
void ClipboardCommands::copyVariantText()
{
    const QList<TMXModelObject_TUV *> variants = selectedVariants(*m_window);
    if (variants.isEmpty())
        return;
    auto *data = new QMimeData;
    RecordClipboard::copyTUVsFromArray(variants, data, true);
    putOnClipboard(data);
}

// Takes TextParts bits joined with OR. For example, 3 asks for source and target but not all
// variants, as bit 4 is clear. The submenu's actions leave out LineBreaks, so for them the menu
// tick alone decides the line breaks.
void ClipboardCommands::copyTabSeparatedText(int parts)
{
    const QList<TMXModelObject_TU *> units = selectedUnits(*m_window);
    if (units.isEmpty())
        return;
    const TabSeparatedText::UnitTextOptions options{
        .allVariants = bool(parts & AllVariants),
        .getSourceText = bool(parts & SourceText),
        .sourceLanguage = CommandSupport::sourceLanguageCode(*m_window),
        .getTargetText = bool(parts & TargetText),
        .targetLanguage = CommandSupport::targetLanguageCode(*m_window),
        .addLineBreaks = bool(parts & LineBreaks) || m_lineBreaks->isChecked(),
        .trimWhitespace = Settings::shared().boolValue(EditingSettings::kTrimWhitespace)};
    auto *data = new QMimeData;
    data->setText(TabSeparatedText::tabDelimitedStringRepresentation(units, options));
    putOnClipboard(data);
}

void ClipboardCommands::pasteUnits()
{
    const QMimeData *data = clipboardData();
    if (!RecordClipboard::pasteboardContainsDataForCreationOfEntity(data, s_unitEntity))
        return;
    // Taken before the change begins, while the selection is still the one the user pasted after.
    const qint64 at = unitInsertionIndex(*m_window);
    // Declared outside the function because the pasted units are needed twice: as the result that
    // the redo selects, and for the selection made after the group closes.
    QList<TMXModelObject_TU *> pasted;
    CommandSupport::runUndoable(*m_window, tr("Paste translation units"), [&] {
        pasted = RecordClipboard::pasteTusFromPasteboard(data, m_window->document()->store(), at);
        return recordsOf(pasted);
    });
    // Comes after runUndoable, since selectUnits has the store process its pending changes before
    // it can find the new units in the list. A paste that yields nothing leaves the selection
    // alone.
    if (!pasted.isEmpty())
        CommandSupport::selectUnits(*m_window, recordsOf(pasted));
}

void ClipboardCommands::pasteVariants()
{
    const QMimeData *data = clipboardData();
    const QList<TMXModelObject_TU *> units = selectedUnits(*m_window);
    if (units.isEmpty() || !RecordClipboard::pasteboardContainsDataForCreationOfEntity(data, s_variantEntity))
        return;
    // With several units selected, the first in the selection receives the variants.
    TMXModelObject_TU *into = units.first();
    const QList<TMXModelObject_TUV *> selected = selectedVariants(*m_window);
    // Variants go in after the last selected one, or at the end if none is selected: a selected
    // variant with index 1 gives 2, while no selection in a unit of three variants gives 3.
    const qint64 at = selected.isEmpty() ? qint64(into->tuvs().size()) : selected.last()->index() + 1;
    const bool replace = Settings::shared().boolValue(EditingSettings::kReplaceDroppedTuvsWithSameLanguage);
    QList<TMXModelObject_TUV *> pasted;
    CommandSupport::runUndoable(*m_window, tr("Paste variants"), [&] {
        pasted = RecordClipboard::pasteTuvsFromPasteboard(data, into, at, replace);
        // The empty list tells runUndoable that no units were made, so the redo falls back to the
        // units selected before the paste.
        return RecordList();
    });
    if (pasted.isEmpty())
        return;
    m_window->document()->store()->processPendingChanges(); // the variants list shows them
    m_window->variantsController()->setSelectedObjects(ListController::Objects(pasted.begin(), pasted.end()));
}

void ClipboardCommands::pasteTextAsUnits()
{
    const QList<QStringList> rows = pasteableTextInRowsAndColumns();
    TMXDocument *document = m_window->document();
    // Both languages must yield a code, since every row needs a source and a target variant. The
    // check comes before the undo group opens, so a refused paste leaves no empty step behind.
    const QString source = documentCode(document->sourceLanguage());
    const QString target = documentCode(document->targetLanguage());
    if (rows.isEmpty() || source.isEmpty() || target.isEmpty())
        return;
    const qint64 at = unitInsertionIndex(*m_window);
    QList<TMXModelObject_TU *> made;
    CommandSupport::runUndoable(*m_window, tr("Paste text as translation units"), [&] {
        RecordStore *store = document->store();
        // A missing cell reads as an empty string, so a row holding just "Hello" gets that as its
        // source text and an empty target. Cells after the second are ignored.
        for (const QStringList &row : rows) {
            TMXModelObject_TU *tu = store->insertNewTU();
            tu->setValue(u"parent", QVariant::fromValue<TMXModelObject *>(document->TMXheader()));
            for (auto [column, code] : {std::pair{0, source}, std::pair{1, target}}) {
                // If no variant comes back for the code, its text is skipped and the unit still
                // stays in the batch.
                if (TMXModelObject_TUV *tuv = UnitOperations::createTuvForLanguage(*tu, code))
                    tuv->setValue(u"segValue", row.value(column));
            }
            made.append(tu);
        }
        // insertNewTU takes no position, so this call is what gives the whole batch its place, in
        // row order, starting from the index worked out earlier.
        document->adjustSortingIndexesAfterInsertionOfTus(made, at);
        return recordsOf(made);
    });
    CommandSupport::selectUnits(*m_window, recordsOf(made));
}

// Asks only whether there is plain text; a text without a single tab counts too.
bool ClipboardCommands::canPasteTabbedText()
{
    const QMimeData *data = clipboardData();
    return data && data->hasText();
}

QList<QStringList> ClipboardCommands::pasteableTextInRowsAndColumns()
{
    // The check comes first because the clipboard may give null data, on which text() must not be
    // called.
    return canPasteTabbedText() ? TabSeparatedText::pasteableRows(clipboardData()->text()) : QList<QStringList>();
}
