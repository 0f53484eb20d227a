/*
 * Removes, cleans, merges and recodes whole translation units of a document as undoable commands.
 * A command opens an UndoableRun on the document's store, changes the units, finishes the run and
 * then has the store process its pending changes. The batch modification and the consolidation of
 * codes walk the units in chunks, so that they can report progress and be stopped between chunks.
 * The commands on a selection also record it with the undo step. The plain removal functions open
 * no run, so that they can work inside the run of a caller.
 */
#include "BatchModification.h"

#include "ModificationSettings.h"
#include "TMXDocument.h"

#include <store/RecordListController.h>
#include <store/RecordOrdering.h>
#include <store/RecordStore.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>
#include <store/UnitOperations.h>

#include <text/CharacterSet.h>
#include <text/TMXLanguageCodeTransformer.h>
#include <text/TMXStringExtensions.h>

#include <foundation/Settings.h>

#include <QCoreApplication>

#include <functional>

namespace BatchModification {
namespace {
using Units = QList<TMXModelObject_TU *>;
// Units handled between two reports to the run, and so the longest stretch before a stop takes
// effect: 2500 units go as 1024, 1024 and 452.
constexpr qsizetype ChunkSize = 1024;

// The context must be the same as in the QT_TRANSLATE_NOOP calls below, whose marked texts are
// translated here at run time.
QString tr(const char *text)
{
    return QCoreApplication::translate("BatchModification", text);
}

// A language the document names by display name (or by a bare code) as its code; none when unnamed.
QString languageCode(const QString &displayName)
{
    return displayName.isEmpty() ? QString() : TMXLanguageCodeTransformer::displayNameToLanguageCode(displayName, false);
}

// Gives no code, the source alone, or source and target. Without a source the list is empty even
// if a target is set, and callers then delete nothing.
QStringList sourceAndTargetCodes(const TMXDocument &document)
{
    const QString source = languageCode(document.sourceLanguage());
    if (source.isEmpty())
        return {};
    const QString target = languageCode(document.targetLanguage());
    return target.isEmpty() ? QStringList{source} : QStringList{source, target};
}

// Hands its argument back, so that callers can return the deleted units directly. An empty list
// skips the deletion and the renumbering.
Units deleteUnits(const Units &doomed)
{
    if (!doomed.isEmpty())
        RecordOrdering::deleteIndexedEntitiesInArray(QList<TMXModelObject *>(doomed.begin(), doomed.end()));
    return doomed;
}

// True as soon as one code has no variant: for {en, de}, a unit with en and fr lacks de. An empty
// list of codes gives false.
bool lacksAnyOf(const TMXModelObject_TU &unit, const QStringList &codes)
{
    return std::any_of(codes.begin(), codes.end(), [&unit](const QString &code) { return !unit.tuvForLanguage(code); });
}

// Runs `step` on every live unit, a chunk at a time, counting each unit as one of the run's work.
bool eachUnit(UndoableRun &run, const Units &units, const std::function<void(TMXModelObject_TU &)> &step)
{
    for (qsizetype at = 0; at < units.size(); at += ChunkSize) {
        const qsizetype end = std::min(units.size(), at + ChunkSize);
        for (qsizetype i = at; i < end; ++i) {
            // The list was made before the first step, so it may still name units that an earlier
            // step of the same run deleted.
            if (!units.at(i)->isDeleted())
                step(*units.at(i));
        }
        // Deleted units count too, so a full pass always adds units.size() to the progress,
        // whatever was skipped.
        if (!run.advance(end - at))
            return false;
    }
    return true;
}

// The units of `units` that `doomed` says to delete, gathered over a run, then deleted.
bool deleteUnitsWhere(UndoableRun &run, const Units &units, const std::function<bool(const TMXModelObject_TU &)> &doomed)
{
    // Deletion waits until the walk is over: the units are renumbered once rather than per unit,
    // and a run stopped during the walk deletes nothing in this step.
    Units collected;
    const bool going = eachUnit(run, units, [&](TMXModelObject_TU &unit) {
        if (doomed(unit))
            collected.append(&unit);
    });
    if (going)
        deleteUnits(collected);
    return going;
}

// Runs the chosen steps in a fixed order over the same list of units. False means that a step was
// stopped.
bool runSteps(UndoableRun &run, TMXDocument &document, const Units &units, const Steps &steps)
{
    using namespace UnitOperations;
    const QString codeToRemove = TMXLanguageCodeTransformer::displayNameToLanguageCode(steps.variantToRemove, true);
    // Looked up once for the whole run rather than for each unit.
    const QStringList sourceAndTarget = sourceAndTargetCodes(document);
    const auto removeMatching = [&](const CharacterSet &set) {
        return eachUnit(run, units, [&set](TMXModelObject_TU &u) { removeVariantsWhoseSegmentValueMatchesCharacterSet(u, set); });
    };
    // Each line reads "not asked for, or ran to its end", so the first stopped step ends the chain
    // and the later ones do not start. The order matters: variants are removed and texts trimmed
    // before units are judged, so a unit that loses its last variant in an early step is found
    // empty by the last one.
    return (!steps.removeNonSourceOrTargetVariants
            || eachUnit(run, units, [](TMXModelObject_TU &u) { removeVariantsNotOfSourceAndTargetLanguage(u); }))
        && (!steps.removeSpecificVariants || codeToRemove.isEmpty()
            || eachUnit(run, units, [&](TMXModelObject_TU &u) { removeVariantsOfLanguages(u, {codeToRemove}, false); }))
        && (!steps.removeNumericVariants || removeMatching(CharacterSet::decimalDigit()))
        && (!steps.removePunctuationVariants || removeMatching(CharacterSet::punctuation()))
        && (!steps.removeNumericOrPunctuationVariants
            || removeMatching(TMXStringExtensions::numericAndPunctuationCharacterSet()))
        && (!steps.stripTags || eachUnit(run, units, [](TMXModelObject_TU &u) { removeTags(u); }))
        && (!steps.trimVariants || eachUnit(run, units, [](TMXModelObject_TU &u) { removeLeadingAndTrailingWhitespace(u); }))
        && (!steps.removeNonSourceOrTargetTUVs || sourceAndTarget.isEmpty()
            || deleteUnitsWhere(run, units, [&](const TMXModelObject_TU &u) { return lacksAnyOf(u, sourceAndTarget); }))
        && (!steps.removeEmptyTUs || deleteUnitsWhere(run, units, [](const TMXModelObject_TU &u) { return isEmpty(u); }));
}

// The cast is unchecked: the list must hold translation units only.
Units selectedUnits(const RecordListController &list)
{
    Units units;
    for (TMXModelObject *record : list.selectedRecords())
        units.append(static_cast<TMXModelObject_TU *>(record));
    return units;
}

// One undo step that deletes what `remove` gives of the selected units and selects them again when undone.
bool removeSelected(TMXDocument &document, RecordListController &list, const char *actionName,
                    const std::function<Units(const Units &)> &remove)
{
    const Units selected = selectedUnits(list);
    // Returns before a run is opened, so that no empty undo step is made.
    if (selected.isEmpty())
        return false;
    RecordStore &store = *document.store();
    UndoableRun run(store, tr(actionName), 1);
    // Taken before the deletion, which may change what the list has selected.
    const QList<TMXModelObject *> before = list.selectedRecords();
    const Units deleted = remove(selected);
    // Comes after the removal because it needs the units actually deleted, and before finish() so
    // that it belongs to the same undo step.
    RecordOrdering::undoActionWithArrayControllerSelectionModification(
        &list, before, QList<TMXModelObject *>(deleted.begin(), deleted.end()));
    run.finish();
    store.processPendingChanges();
    return !deleted.isEmpty();
}
} // namespace

// Copies the settings once, so a change made to them during a run does not alter its steps.
Steps Steps::fromSettings()
{
    using namespace ModificationSettings;
    const Settings &settings = Settings::shared();
    Steps steps;
    steps.removeNonSourceOrTargetVariants = settings.boolValue(kBatchRemoveNonSourceOrTargetVariants);
    steps.removeSpecificVariants = settings.boolValue(kBatchRemoveSpecificVariants);
    steps.variantToRemove = settings.stringValue(kBatchVariantToRemove);
    steps.removeNumericVariants = settings.boolValue(kBatchRemoveNumericVariants);
    steps.removePunctuationVariants = settings.boolValue(kBatchRemovePunctuationVariants);
    steps.removeNumericOrPunctuationVariants = settings.boolValue(kBatchRemoveNumericOrPunctuationVariants);
    steps.stripTags = settings.boolValue(kBatchStripTags);
    steps.trimVariants = settings.boolValue(kBatchTrimVariants);
    steps.removeNonSourceOrTargetTUVs = settings.boolValue(kBatchRemoveNonSourceOrTargetTUVs);
    steps.removeEmptyTUs = settings.boolValue(kBatchRemoveEmptyTUs);
    return steps;
}

// The number of passes, used to size the progress. A new step must be added here as well as in
// runSteps.
int Steps::count() const
{
    return int(removeNonSourceOrTargetVariants) + int(removeSpecificVariants) + int(removeNumericVariants)
        + int(removePunctuationVariants) + int(removeNumericOrPunctuationVariants) + int(stripTags) + int(trimVariants)
        + int(removeNonSourceOrTargetTUVs) + int(removeEmptyTUs);
}

// A unit without variants counts as empty, since all_of holds for an empty range. A text of blanks
// alone is not empty until it has been trimmed.
bool isEmpty(const TMXModelObject_TU &unit)
{
    return std::all_of(unit.tuvs().begin(), unit.tuvs().end(),
                       [](const TMXModelObject_TUV *tuv) { return tuv->segView().isEmpty(); });
}

bool runBatchModification(TMXDocument &document, const Units &units, const Steps &steps,
                          const UndoableRun::Progress &progress)
{
    RecordStore &store = *document.store();
    // Each step passes over all units, so 3000 units and 4 steps make 12000 pieces of work. The
    // product is taken in 64 bits.
    UndoableRun run(store, tr("Batch modify TUs"), qint64(units.size()) * steps.count(), progress);
    runSteps(run, document, units, steps);
    // The result of runSteps can be dropped, because finish() tells whether the run was kept or
    // rolled back.
    const bool kept = run.finish();
    store.processPendingChanges();
    document.resetUniqueLanguages();
    return kept;
}

// Gathers first and deletes in one go. Units already deleted are left out of the result.
Units removeTUsLackingAnyLanguageTUV(const QStringList &codes, const Units &affectedTUs)
{
    if (codes.isEmpty())
        return {};
    Units doomed;
    for (TMXModelObject_TU *unit : affectedTUs) {
        if (!unit->isDeleted() && lacksAnyOf(*unit, codes))
            doomed.append(unit);
    }
    return deleteUnits(doomed);
}

// With only a source language set, units are judged by the source alone. Variants in further
// languages do not save a unit that lacks one of the two.
Units removeTUsLackingTargetOrSourceTUVs(TMXDocument &document, const Units &units)
{
    return removeTUsLackingAnyLanguageTUV(sourceAndTargetCodes(document), units);
}

Units removeTUsLackingTUVs(const Units &units)
{
    Units doomed;
    for (TMXModelObject_TU *unit : units) {
        if (!unit->isDeleted() && isEmpty(*unit))
            doomed.append(unit);
    }
    return deleteUnits(doomed);
}

bool removeEmptyTUs(TMXDocument &document, RecordListController &units)
{
    // The macro only marks the text for translation; removeSelected translates it when it names
    // the undo step.
    return removeSelected(document, units, QT_TRANSLATE_NOOP("BatchModification", "Remove empty units"),
                          [](const Units &selected) { return removeTUsLackingTUVs(selected); });
}

bool removeTUsLackingTargetOrSourceTUVsAction(TMXDocument &document, RecordListController &units)
{
    return removeSelected(document, units, QT_TRANSLATE_NOOP("BatchModification", "Remove units without source or target"),
                          [&document](const Units &selected) { return removeTUsLackingTargetOrSourceTUVs(document, selected); });
}

bool mergeSelectedTUs(TMXDocument &document, RecordListController &units, bool joinWithCR)
{
    const Units selected = selectedUnits(units);
    if (selected.isEmpty())
        return false;
    RecordStore &store = *document.store();
    UndoableRun run(store, tr("Merge translation units"), 1);
    // Recorded before the merge, while the list still has the whole selection to restore. The
    // first unit is the one that remains, so it is what is selected afterwards.
    RecordOrdering::undoActionWithArrayControllerSelectionModification(&units, units.selectedRecords(), {selected.first()});
    UnitOperations::mergeTUs(selected, document.allTUs(), &store, joinWithCR);
    run.finish();
    store.processPendingChanges();
    // Set only after the pending changes are processed, so that the list has already taken in the
    // merge.
    units.setSelectedObjects({selected.first()});
    return true;
}

bool consolidateExtendedLanguageCodes(TMXDocument &document, const UndoableRun::Progress &progress)
{
    RecordStore &store = *document.store();
    const Units units = document.allTUs();
    UndoableRun run(store, tr("Consolidate sublanguages"), units.size(), progress);
    // The qualifier is needed: the function of the same name in this namespace works on a whole
    // document, this one on a single unit.
    eachUnit(run, units, [](TMXModelObject_TU &unit) { UnitOperations::consolidateExtendedLanguageCodes(unit); });
    const bool kept = run.finish();
    store.processPendingChanges();
    // Shortening codes can leave the document with fewer distinct languages, so its list is made
    // again.
    document.resetUniqueLanguages();
    return kept;
}

} // namespace BatchModification
