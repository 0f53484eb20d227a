// Variants on the clipboard: a text form for other programs, their records for the editor.

#include "TMXModelObject_TUV.h"

#include "RecordClipboard_p.h"
#include "RecordListController.h"
#include "RecordStore.h"
#include "TabSeparatedText.h"
#include "TMXModelObject_TU.h"

#include <QClipboard>
#include <QMimeData>
#include <QStringList>

#include <algorithm>

namespace {
// Records of other classes in a mixed selection are skipped; the class check is what makes the
// static_cast valid. The order of the selection is kept.
QList<TMXModelObject_TUV *> selectedVariants(const RecordListController *list)
{
    QList<TMXModelObject_TUV *> variants;
    if (!list)
        return variants;
    for (TMXModelObject *r : list->selectedRecords()) {
        if (r->entity().recordClass() == EntityDescription::RecordClass::TUV)
            variants.append(static_cast<TMXModelObject_TUV *>(r));
    }
    return variants;
}

// The texts one a line, or a row of language codes over a row of texts; escaped, so that a
// text's own line breaks and tabs do not make lines or cells of it.
QString textOf(const QList<TMXModelObject_TUV *> &variants, bool textOnly)
{
    QStringList texts;
    QStringList codes;
    for (const TMXModelObject_TUV *tuv : variants) {
        // Both lists are filled in step, so code and text of a variant share a column. For en
        // "Hello" and de "Hallo" the text alone is "Hello\nHallo", the full form
        // "en\tde\nHello\tHallo".
        texts.append(TabSeparatedText::escaped(tuv->segView()));
        codes.append(TabSeparatedText::escaped(tuv->xml__lang()));
    }
    if (textOnly)
        return texts.join(QLatin1Char('\n'));
    return codes.join(QLatin1Char('\t')) + QLatin1Char('\n') + texts.join(QLatin1Char('\t'));
}

// Moves the unit's variants from `first` on up by `room`, in their order.
void makeRoom(const TMXModelObject_TU &unit, qint64 first, qint64 room)
{
    QList<TMXModelObject_TUV *> following;
    for (TMXModelObject_TUV *tuv : unit.tuvs()) {
        if (tuv->index() >= first)
            following.append(tuv);
    }
    // Variants with equal indexes keep the unit's order and come out with different ones.
    std::stable_sort(following.begin(), following.end(),
                     [](const TMXModelObject_TUV *a, const TMXModelObject_TUV *b) { return a->index() < b->index(); });
    TMXModelObject::RecordList records;
    QList<qint64> indexes;
    // Numbers run on without gaps from first + room: with first 1 and room 2, indexes 1 and 2
    // become 3 and 4, which frees 1 and 2.
    qint64 n = first + room;
    for (TMXModelObject_TUV *tuv : following) {
        records.append(tuv);
        indexes.append(n++);
    }
    // Renumbered in one call after the loop, so no index changes while they are being compared.
    if (RecordStore *store = unit.store())
        store->renumber(records, indexes);
}

// The unit's variant that a pasted variant of `code` replaces: one that was there before the
// paste, and that no earlier variant of this paste has replaced.
TMXModelObject_TUV *variantToReplace(const TMXModelObject_TU &unit, const QString &code,
                                     const QList<TMXModelObject_TUV *> &pastedSoFar)
{
    // A pasted variant without a code replaces nothing and is added as a new one.
    if (code.isEmpty())
        return nullptr;
    TMXModelObject_TUV *found = unit.tuvForLanguage(code);
    // When two pasted variants have the same code, the first may replace the unit's own; the
    // second then finds a variant of this paste and is added instead of overwriting it.
    return found && !pastedSoFar.contains(found) ? found : nullptr;
}
} // namespace

void TMXModelObject_TUV::copyTUVsFromArray(const QList<TMXModelObject_TUV *> &variants, QMimeData *toPasteboard,
                                           bool textOnly)
{
    if (!toPasteboard)
        return;
    // Clearing must come first, as it would also remove the text and records set below.
    toPasteboard->clear();
    toPasteboard->setText(textOf(variants, textOnly));
    setDataForEntities(RecordList(variants.begin(), variants.end()), QStringLiteral("tuv"), toPasteboard);
}

void TMXModelObject_TUV::copyTUVsFromArray(const QList<TMXModelObject_TUV *> &variants, QClipboard *toPasteboard,
                                           bool textOnly)
{
    // Checked before the allocation, since without a clipboard nobody would take over the data.
    if (!toPasteboard)
        return;
    auto *data = new QMimeData;
    copyTUVsFromArray(variants, data, textOnly);
    toPasteboard->setMimeData(data); // the clipboard owns it
}

void TMXModelObject_TUV::copyTUVsFromSelectionOfArrayController(RecordListController *arrayController,
                                                                QMimeData *toPasteboard, bool textOnly)
{
    // A null or empty selection still goes through, so the pasteboard loses its earlier content.
    copyTUVsFromArray(selectedVariants(arrayController), toPasteboard, textOnly);
}

void TMXModelObject_TUV::copyTUVsFromSelectionOfArrayController(RecordListController *arrayController,
                                                                QClipboard *toPasteboard, bool textOnly)
{
    copyTUVsFromArray(selectedVariants(arrayController), toPasteboard, textOnly);
}

// Puts the pasted records into the unit at consecutive indexes from firstSortingIndex, replacing
// variants of the same language on request. The result lists the updated variants before the
// created ones, so it need not follow the order of the paste.
QList<TMXModelObject_TUV *> TMXModelObject_TUV::pasteTuvsFromPasteboard(const QMimeData *pasteboard,
                                                                        TMXModelObject_TU *intoTU,
                                                                        qint64 firstSortingIndex,
                                                                        bool replaceIdenticalLanguages,
                                                                        QList<TMXModelObject_TUV *> *updatedTuvs,
                                                                        QList<TMXModelObject_TUV *> *createdTuvs)
{
    QList<TMXModelObject_TUV *> updated;
    QList<TMXModelObject_TUV *> created;
    // A null unit, a fault or a unit without a store leaves the dictionaries empty; the steps
    // below then do nothing and the lists come back empty.
    RecordStore *store = intoTU && !intoTU->isFault() ? intoTU->store() : nullptr;
    const QList<QVariantMap> dictionaries =
        store ? RecordClipboard::dictionaries(pasteboard, pasteboardDataNameForEntity(QStringLiteral("tuv")))
              : QList<QVariantMap>();
    // Room is made for the full number of records, replacing ones included. A replaced variant
    // moves to its pasted place and leaves a gap at its old index, which does not disturb the
    // order.
    if (!dictionaries.isEmpty())
        makeRoom(*intoTU, firstSortingIndex, dictionaries.size());
    qint64 n = firstSortingIndex;
    for (const QVariantMap &dictionary : dictionaries) {
        TMXModelObject_TUV *tuv = nullptr;
        // The lists together name what this paste has already touched, so no variant is filled
        // twice.
        if (replaceIdenticalLanguages)
            tuv = variantToReplace(*intoTU, dictionary.value(QStringLiteral("xml__lang")).toString(), updated + created);
        const bool isNew = !tuv;
        if (isNew) {
            tuv = store->insertNewTUV();
            tuv->setValue(u"parent", QVariant::fromValue<TMXModelObject *>(intoTU));
        }
        tuv->initFromDictionaryRepresentation(dictionary);
        // Set after the dictionary is read, so that the place in this paste wins over an index the
        // dictionary may bring.
        tuv->setIndex(n++);
        (isNew ? created : updated).append(tuv);
    }
    // The caller's lists are overwritten, not added to.
    if (updatedTuvs)
        *updatedTuvs = updated;
    if (createdTuvs)
        *createdTuvs = created;
    return updated + created;
}
