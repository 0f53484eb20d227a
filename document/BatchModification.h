#pragma once

#include <document/UndoableRun.h>
#include <document/document_export.h>

#include <QList>
#include <QString>
#include <QStringList>

class RecordListController;
class TMXDocument;
class TMXModelObject_TU;

/*
 * The clean-up commands over whole units of a document: the batch modification with its nine
 * steps, removing units without text or without a source or target variant, shortening
 * regional language codes and merging units. Each command is one undo step; the long ones
 * report progress and roll back whole when stopped. Main thread.
 */
namespace BatchModification {

// The steps of a batch modification, in the order they run.
struct TARVEL_DOCUMENT_EXPORT Steps
{
    bool removeNonSourceOrTargetVariants = false;
    bool removeSpecificVariants = false;
    QString variantToRemove; // a language display name
    bool removeNumericVariants = false;
    bool removePunctuationVariants = false;
    bool removeNumericOrPunctuationVariants = false;
    bool stripTags = false;
    bool trimVariants = false;
    bool removeNonSourceOrTargetTUVs = false;
    bool removeEmptyTUs = false;

    // As the batch modification's settings ask.
    static Steps fromSettings();
    int count() const;
};

// Which units "batchModify_AffectedTUs" names.
enum class Scope { Selected = 0, Displayed = 1, All = 2 };

// No variants, or none with text.
TARVEL_DOCUMENT_EXPORT bool isEmpty(const TMXModelObject_TU &unit);

// The steps over the units, as "Batch modify TUs"; then the pending changes are processed and
// the document's language list made again (also when stopped and rolled back). False when stopped.
TARVEL_DOCUMENT_EXPORT bool runBatchModification(TMXDocument &document, const QList<TMXModelObject_TU *> &units,
                                                 const Steps &steps, const UndoableRun::Progress &progress = {});

// Deletion without an undo group of its own; each gives the deleted units, and the units after
// them are numbered anew. Units lacking one of the codes (none for an empty list):
TARVEL_DOCUMENT_EXPORT QList<TMXModelObject_TU *> removeTUsLackingAnyLanguageTUV(const QStringList &codes,
                                                                                 const QList<TMXModelObject_TU *> &affectedTUs);
// Lacking the document's source or target variant (none without a source language):
TARVEL_DOCUMENT_EXPORT QList<TMXModelObject_TU *> removeTUsLackingTargetOrSourceTUVs(TMXDocument &document,
                                                                                     const QList<TMXModelObject_TU *> &units);
// Empty units (`isEmpty`):
TARVEL_DOCUMENT_EXPORT QList<TMXModelObject_TU *> removeTUsLackingTUVs(const QList<TMXModelObject_TU *> &units);

// The commands on the selected units of the list, each one undo step that also restores the
// selection; nothing without a selection. Whether anything was deleted.
TARVEL_DOCUMENT_EXPORT bool removeEmptyTUs(TMXDocument &document, RecordListController &units);
TARVEL_DOCUMENT_EXPORT bool removeTUsLackingTargetOrSourceTUVsAction(TMXDocument &document, RecordListController &units);
// Into the first selected unit, whose texts are joined with "\r" (`joinWithCR`) or a space.
TARVEL_DOCUMENT_EXPORT bool mergeSelectedTUs(TMXDocument &document, RecordListController &units, bool joinWithCR);

// Regional codes shortened («en-US» to «en») in every unit of the document, as
// "Consolidate sublanguages". False when stopped.
TARVEL_DOCUMENT_EXPORT bool consolidateExtendedLanguageCodes(TMXDocument &document,
                                                             const UndoableRun::Progress &progress = {});

} // namespace BatchModification
