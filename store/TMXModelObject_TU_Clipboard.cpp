// Units on the clipboard: their tab-separated text for other programs, their records for the editor.

#include "TMXModelObject_TU.h"

#include "RecordListController.h"
#include "RecordStore.h"
#include "TMXDocumentHost.h"
#include "TMXModelObject_Header.h"

#include <QClipboard>
#include <QMimeData>

namespace {
// Only unit records pass, in the order of the selection, which makes the static_cast valid; a null
// list gives no units.
QList<TMXModelObject_TU *> selectedUnits(const RecordListController *list)
{
    QList<TMXModelObject_TU *> units;
    if (!list)
        return units;
    for (TMXModelObject *r : list->selectedRecords()) {
        if (r->entity().recordClass() == EntityDescription::RecordClass::TU)
            units.append(static_cast<TMXModelObject_TU *>(r));
    }
    return units;
}

// The header pasted units go under: the owning document's, else the store's first one.
TMXModelObject_Header *headerForPastedUnits(RecordStore *store, TMXDocumentHost *host)
{
    // With a host its answer is final, even when it is null: the store's headers are not tried
    // then.
    if (host)
        return host->TMXheader();
    const QList<TMXModelObject_Header *> headers = TMXModelObject::headersInMoc(store);
    return headers.isEmpty() ? nullptr : headers.first();
}
} // namespace

void TMXModelObject_TU::copyTUsFromArray(const QList<TMXModelObject_TU *> &units, QMimeData *toPasteboard,
                                         bool allVariants, bool getSourceText, const QString &sourceLanguage,
                                         bool getTargetText, const QString &targetLanguage, bool addLineBreaks,
                                         bool trimWhitespace)
{
    // Checked here for the QMimeData overloads, so the selection variant can pass its pointer on
    // unchecked.
    if (!toPasteboard)
        return;
    // Earlier formats go first, so that the text and the records set next describe the same units;
    // clearing later would remove them again.
    toPasteboard->clear();
    toPasteboard->setText(tabDelimitedStringRepresentation(units, allVariants, getSourceText, sourceLanguage,
                                                           getTargetText, targetLanguage, addLineBreaks,
                                                           trimWhitespace));
    // The records hold the whole selection whatever the language and text options say; those shape
    // only the text above.
    setDataForEntities(RecordList(units.begin(), units.end()), QStringLiteral("tu"), toPasteboard);
}

void TMXModelObject_TU::copyTUsFromArray(const QList<TMXModelObject_TU *> &units, QClipboard *toPasteboard,
                                         bool allVariants, bool getSourceText, const QString &sourceLanguage,
                                         bool getTargetText, const QString &targetLanguage, bool addLineBreaks,
                                         bool trimWhitespace)
{
    if (!toPasteboard)
        return;
    // The data is filled completely before it is handed over, so the clipboard changes once and
    // with both forms in place.
    auto *data = new QMimeData;
    copyTUsFromArray(units, data, allVariants, getSourceText, sourceLanguage, getTargetText, targetLanguage,
                     addLineBreaks, trimWhitespace);
    toPasteboard->setMimeData(data); // the clipboard owns it
}

void TMXModelObject_TU::copyTUsFromSelectionOfArrayController(RecordListController *arrayController,
                                                              QMimeData *toPasteboard, bool allVariants,
                                                              bool getSourceText, const QString &sourceLanguage,
                                                              bool getTargetText, const QString &targetLanguage,
                                                              bool addLineBreaks, bool trimWhitespace)
{
    // An empty selection is not stopped here: it replaces the earlier content of the pasteboard.
    copyTUsFromArray(selectedUnits(arrayController), toPasteboard, allVariants, getSourceText, sourceLanguage,
                     getTargetText, targetLanguage, addLineBreaks, trimWhitespace);
}

void TMXModelObject_TU::copyTUsFromSelectionOfArrayController(RecordListController *arrayController,
                                                              QClipboard *toPasteboard, bool allVariants,
                                                              bool getSourceText, const QString &sourceLanguage,
                                                              bool getTargetText, const QString &targetLanguage,
                                                              bool addLineBreaks, bool trimWhitespace)
{
    copyTUsFromArray(selectedUnits(arrayController), toPasteboard, allVariants, getSourceText, sourceLanguage,
                     getTargetText, targetLanguage, addLineBreaks, trimWhitespace);
}

// Creates units from the pasteboard's records, puts them under a header and then lets the
// document's host adjust the indexes around them. The order matters: the host gets the units only
// once their parents are set. Without a store, or with nothing to paste, the result is empty and
// neither host nor header is looked up.
QList<TMXModelObject_TU *> TMXModelObject_TU::pasteTusFromPasteboard(const QMimeData *pasteboard, RecordStore *intoMoc,
                                                                     qint64 firstSortingIndex)
{
    if (!intoMoc)
        return {};
    // The entity asked for is the unit's, which the static_cast in the loop below relies on.
    const RecordList pasted = pasteIndexedEntities(intoMoc->model().tu(), pasteboard, pasteboardDataNameForEntity(QStringLiteral("tu")),
                                                   nullptr, intoMoc, QString(), firstSortingIndex);
    if (pasted.isEmpty())
        return {};
    TMXDocumentHost *host = TMXDocumentHost::hostOf(intoMoc);
    TMXModelObject_Header *header = headerForPastedUnits(intoMoc, host);
    QList<TMXModelObject_TU *> units;
    units.reserve(pasted.size());
    for (TMXModelObject *r : pasted) {
        // Without a header the units are still returned, and their parent is not touched here.
        if (header)
            r->setValue(u"parent", QVariant::fromValue<TMXModelObject *>(header));
        units.append(static_cast<TMXModelObject_TU *>(r));
    }
    // Called once with the whole list, after the loop. Without a host no other unit is renumbered
    // here; incrementIndexesOfTUsInMoc can do that for a caller.
    if (host)
        host->adjustSortingIndexesAfterInsertionOfTus(units, firstSortingIndex);
    return units;
}

// Shifts the units behind an index. With indexes 1, 2 and 3, a limit of 1 and a step of 2, the
// unit at 1 stays and the others go to 4 and 5. A negative step moves them down.
void TMXModelObject_TU::incrementIndexesOfTUsInMoc(RecordStore *moc, qint64 withIndexesGreaterThan, qint64 by)
{
    // A step of zero would change nothing, so the fetch of the store's units is spared.
    if (!moc || by == 0)
        return;
    RecordList following;
    QList<qint64> indexes;
    for (TMXModelObject *r : moc->fetch(moc->model().tu())) {
        // Strictly greater: a unit at the limit itself stays, unlike in makeRoom for variants,
        // where the first index moves too.
        if (r->index() > withIndexesGreaterThan) {
            following.append(r);
            indexes.append(r->index() + by);
        }
    }
    // New indexes are collected first and set in one call, so the comparisons above see only old
    // ones. Both lists must stay in step.
    moc->renumber(following, indexes);
}
