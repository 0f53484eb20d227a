#pragma once

#include <document/UndoableRun.h>
#include <document/document_export.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class RecordStore;
class TMXModelObject_TU;
class TMXModelObject_TUV;

/*
 * The text commands over many variants at once: each applies clean-up operations of the text
 * layer to the segment of every variant given (through TMXTextMunger, so inline tags stay), or
 * splits units into sentences, as one undo step named after it. Main thread.
 */
namespace TextModification {

// The values are the commands' tags in menus and segmented controls.
enum class Operation {
    Uppercase = 0,
    Lowercase = 1,
    WordCaps = 2,
    SentenceCaps = 3,
    SentenceCapsForcingLowercase = 4,
    Trim = 5,
    RemoveMultipleSpaces = 6,
    RemoveMultipleNewlines = 7,
    RemoveNonAlphanumerics = 8,
    Clean = 9,
    RemoveLeadingNumeralsAndPunctuation = 10,
    RemoveTrailingNumeralsAndPunctuation = 11,
    SplitIntoSentences = 16,
    TrimNumeralsAndPunctuation = 17,
};

TARVEL_DOCUMENT_EXPORT QList<Operation> allOperations();
// None for a tag that names no operation.
TARVEL_DOCUMENT_EXPORT std::optional<Operation> operationForTag(int tag);
// The undo step's name, and the menu entry's.
TARVEL_DOCUMENT_EXPORT QString actionName(Operation operation);
TARVEL_DOCUMENT_EXPORT QString menuTitle(Operation operation);
// The text operations it applies in order (none for the split).
TARVEL_DOCUMENT_EXPORT QStringList selectors(Operation operation);

// A text operation (not the split) on each variant's segment, as one undo step; false when the
// progress stopped it and it was rolled back.
TARVEL_DOCUMENT_EXPORT bool modifyText(RecordStore &store, Operation operation, const QList<TMXModelObject_TUV *> &variants,
                                       const UndoableRun::Progress &progress = {});
// One unit per sentence, right after the unit it comes from (UnitOperations), as one undo
// step; the units made, none when stopped and rolled back.
TARVEL_DOCUMENT_EXPORT QList<TMXModelObject_TU *> splitIntoSentences(RecordStore &store,
                                                                     const QList<TMXModelObject_TU *> &units,
                                                                     const UndoableRun::Progress &progress = {});

// Records handled between reports of progress.
inline constexpr qsizetype ChunkSize = 1024;

} // namespace TextModification
