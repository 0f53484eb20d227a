/*
 * Runs bulk text commands over translation variants and units, driven by one table that ties each
 * operation to its names and to the text transforms it applies. The lookups all read that table,
 * so labels, tags and behaviour come from the same row. Both commands work in chunks inside an
 * UndoableRun, which reports progress and rolls everything back when stopped. They differ in how
 * undo is recorded: modifyText switches registration off and registers one snapshot of old
 * segments, while splitIntoSentences leaves it on while the units are split.
 */
#include "TextModification.h"

#include "SegmentSnapshot.h"

#include <store/RecordStore.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>
#include <store/TMXTextMunger.h>
#include <store/UnitOperations.h>

#include <foundation/UndoManager.h>

#include <QCoreApplication>

#include <algorithm>
#include <array>

namespace TextModification {
namespace {
// Slots of `selectors` that a row leaves out are null, which is how the number of transforms is
// told.
struct Entry
{
    Operation operation;
    const char *name;      // of its undo step
    const char *menuTitle; // of its menu entry, in title case as the other entries
    std::array<const char *, 3> selectors;
};

// Row order is the order allOperations returns. The size is fixed, so it has to grow with a new
// row; with a size too large, the spare rows would be zero-filled and pass for Uppercase with a
// null name. QT_TRANSLATE_NOOP only marks the text, and its context must equal the one given to
// translate() below.
constexpr std::array<Entry, 14> entries{{
    {Operation::Uppercase, QT_TRANSLATE_NOOP("TextModification", "Uppercase"),
     QT_TRANSLATE_NOOP("TextModification", "Uppercase"), {"uppercase:"}},
    {Operation::Lowercase, QT_TRANSLATE_NOOP("TextModification", "Lowercase"),
     QT_TRANSLATE_NOOP("TextModification", "Lowercase"), {"lowercase:"}},
    {Operation::WordCaps, QT_TRANSLATE_NOOP("TextModification", "Word caps"),
     QT_TRANSLATE_NOOP("TextModification", "Word Caps"), {"wordCaps:"}},
    {Operation::SentenceCaps, QT_TRANSLATE_NOOP("TextModification", "Sentence caps"),
     QT_TRANSLATE_NOOP("TextModification", "Sentence Caps"), {"sentenceCaps:"}},
    {Operation::SentenceCapsForcingLowercase, QT_TRANSLATE_NOOP("TextModification", "Sentence caps forcing lowercase"),
     QT_TRANSLATE_NOOP("TextModification", "Sentence Caps Forcing Lowercase"), {"sentenceCapsForcingLowercase:"}},
    {Operation::Trim, QT_TRANSLATE_NOOP("TextModification", "Trim whitespace"),
     QT_TRANSLATE_NOOP("TextModification", "Trim Whitespace"), {"trim:"}},
    {Operation::RemoveMultipleSpaces, QT_TRANSLATE_NOOP("TextModification", "Remove multiple spaces"),
     QT_TRANSLATE_NOOP("TextModification", "Remove Multiple Spaces"), {"removeMultipleSpaces:"}},
    {Operation::RemoveMultipleNewlines, QT_TRANSLATE_NOOP("TextModification", "Remove multiple line breaks"),
     QT_TRANSLATE_NOOP("TextModification", "Remove Multiple Line Breaks"), {"removeMultipleNewlines:"}},
    {Operation::RemoveNonAlphanumerics, QT_TRANSLATE_NOOP("TextModification", "Remove non alphanumerics"),
     QT_TRANSLATE_NOOP("TextModification", "Remove Non-Alphanumerics"), {"removeNonAlphanumerics:"}},
    {Operation::Clean, QT_TRANSLATE_NOOP("TextModification", "Cleanup source and target"),
     QT_TRANSLATE_NOOP("TextModification", "Clean Up Source and Target"),
     {"trim:", "removeMultipleSpaces:", "removeNonAlphanumerics:"}},
    {Operation::RemoveLeadingNumeralsAndPunctuation,
     QT_TRANSLATE_NOOP("TextModification", "Remove leading numerals and punctuation"),
     QT_TRANSLATE_NOOP("TextModification", "Remove Leading Numerals and Punctuation"),
     {"removeLeadingNumeralsAndPunctuation:"}},
    {Operation::RemoveTrailingNumeralsAndPunctuation,
     QT_TRANSLATE_NOOP("TextModification", "Remove trailing numerals and punctuation"),
     QT_TRANSLATE_NOOP("TextModification", "Remove Trailing Numerals and Punctuation"),
     {"removeTrailingNumeralsAndPunctuation:"}},
    {Operation::SplitIntoSentences, QT_TRANSLATE_NOOP("TextModification", "Split into sentences"),
     QT_TRANSLATE_NOOP("TextModification", "Split into Sentences"), {}},
    {Operation::TrimNumeralsAndPunctuation, QT_TRANSLATE_NOOP("TextModification", "Trim numerals and punctuation"),
     QT_TRANSLATE_NOOP("TextModification", "Trim Numerals and Punctuation"),
     {"removeLeadingNumeralsAndPunctuation:", "removeTrailingNumeralsAndPunctuation:"}},
}};

// Precondition: the operation has a row, as each enumerator does now; the search result is
// dereferenced directly.
const Entry &entryOf(Operation operation)
{
    return *std::find_if(entries.begin(), entries.end(), [operation](const Entry &e) { return e.operation == operation; });
}
} // namespace

QList<Operation> allOperations()
{
    QList<Operation> operations;
    for (const Entry &entry : entries)
        operations.append(entry.operation);
    return operations;
}

// Tags have a gap, so a cast would not do: 11 and 16 find a row, 12 to 15 give nullopt.
std::optional<Operation> operationForTag(int tag)
{
    for (const Entry &entry : entries) {
        if (int(entry.operation) == tag)
            return entry.operation;
    }
    return std::nullopt;
}

QString actionName(Operation operation)
{
    return QCoreApplication::translate("TextModification", entryOf(operation).name);
}

QString menuTitle(Operation operation)
{
    return QCoreApplication::translate("TextModification", entryOf(operation).menuTitle);
}

QStringList selectors(Operation operation)
{
    QStringList names;
    for (const char *selector : entryOf(operation).selectors) {
        // Clean yields three names, Uppercase one and the split none.
        if (selector)
            names.append(QLatin1String(selector));
    }
    return names;
}

bool modifyText(RecordStore &store, Operation operation, const QList<TMXModelObject_TUV *> &variants,
                const UndoableRun::Progress &progress)
{
    const TMXTextMunger::Transform transform = TMXTextMunger::transformNamed(selectors(operation));
    if (!transform)
        return false;
    // Opened before registration is switched off, so that the undo group exists when the snapshot
    // is registered.
    UndoableRun run(store, actionName(operation), variants.size(), progress);
    UndoManager *undo = store.undoManager();
    SegmentSnapshot before;
    // The changes are undone by the snapshot, as one step: the variants record none of their own.
    if (undo)
        undo->disableUndoRegistration();
    for (qsizetype at = 0; at < variants.size() && !run.isStopped(); at += ChunkSize) {
        // The last chunk may be short: 2500 variants go as 1024, 1024 and 452, and advance() then
        // adds up to the total exactly.
        const qsizetype end = std::min(variants.size(), at + ChunkSize);
        for (qsizetype i = at; i < end; ++i) {
            TMXModelObject_TUV *tuv = variants.at(i);
            if (const std::optional<TMXSegmentText> changed = TMXTextMunger::mungedSegment(*tuv, transform)) {
                // Has to come before setSegText, while the variant still holds its old segment.
                before.add(*tuv);
                tuv->setSegText(*changed);
            }
        }
        run.advance(end - at);
    }
    // Registration must be back on before registerUndo and finish(): with it off, a stopped run
    // would only close its group and undo nothing.
    if (undo)
        undo->enableUndoRegistration();
    // Also needed when stopped, since the rollback undoes the group and this snapshot is what
    // restores the segments.
    SegmentSnapshot::registerUndo(store, std::move(before));
    return run.finish();
}

QList<TMXModelObject_TU *> splitIntoSentences(RecordStore &store, const QList<TMXModelObject_TU *> &units,
                                              const UndoableRun::Progress &progress)
{
    QList<TMXModelObject_TU *> created;
    UndoableRun run(store, actionName(Operation::SplitIntoSentences), units.size(), progress);
    for (qsizetype at = 0; at < units.size(); at += ChunkSize) {
        const QList<TMXModelObject_TU *> chunk = units.mid(at, ChunkSize);
        created += UnitOperations::splitTUsIntoSentences(chunk, &store);
        // A stop on the last chunk counts too: the whole split is rolled back though all units
        // were handled.
        if (!run.advance(chunk.size()))
            break;
    }
    // After a rollback the pointers in `created` stand for undone units, so they are not handed
    // out.
    if (!run.finish())
        return {};
    store.processPendingChanges();
    return created;
}

} // namespace TextModification
