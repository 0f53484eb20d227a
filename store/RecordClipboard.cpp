/*
 * Fills clipboard data from records and makes records from such data again. Copying narrows a
 * selection to units or variants, sets the plain text and adds the bytes from recordData() under
 * the entity's type. Pasting variants reads those bytes through dictionaries() and deserialise(),
 * which yield a list only when the leading numbers, the stream and the kinds of values all pass,
 * so the unit is not changed for data that fails. Pasted units come from RecordOrdering, then get
 * their header, and last the host adjusts the sorting indexes.
 */
#include "RecordClipboard.h"

#include "RecordClipboard_p.h"
#include "RecordListController.h"
#include "RecordOrdering.h"
#include "RecordStore.h"
#include "StoreLogging.h"
#include "TabSeparatedText.h"
#include "TMXDocumentHost.h"
#include "TMXModelObject_Header.h"
#include "TMXModelObject_TU.h"
#include "TMXModelObject_TUV.h"

#include <QDataStream>
#include <QDateTime>
#include <QIODevice>
#include <QMimeData>
#include <QStringList>

#include <algorithm>

namespace {
bool holdsOnlyDictionaryValues(const QVariant &value);

bool holdsOnlyDictionaryValues(const QVariantMap &map)
{
    return std::all_of(map.cbegin(), map.cend(), [](const QVariant &v) { return holdsOnlyDictionaryValues(v); });
}

bool holdsOnlyDictionaryValues(const QVariant &value)
{
    // An invalid value falls to the default and is refused, as is any type not listed, while an
    // empty list or map passes because all_of holds for an empty range. Lists and maps are checked
    // to their full depth: a list of maps passes only if each value inside those maps does.
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return true;
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        return std::all_of(list.cbegin(), list.cend(), [](const QVariant &v) { return holdsOnlyDictionaryValues(v); });
    }
    case QMetaType::QVariantMap:
        return holdsOnlyDictionaryValues(value.toMap());
    default:
        return false;
    }
}

QList<TMXModelObject_TU *> selectedUnits(const RecordListController *list)
{
    QList<TMXModelObject_TU *> units;
    if (!list)
        return units;
    for (TMXModelObject *r : list->selectedRecords()) {
        // The record class is what makes the cast below valid; selected records of other entities
        // are left out without notice.
        if (r->entity().recordClass() == EntityDescription::RecordClass::TU)
            units.append(static_cast<TMXModelObject_TU *>(r));
    }
    return units;
}

// The header pasted units go under: the owning document's, else the store's first one.
TMXModelObject_Header *headerForPastedUnits(RecordStore *store, TMXDocumentHost *host)
{
    // With a host its header is final, even a null one: the store's headers are not tried then.
    if (host)
        return host->TMXheader();
    const QList<TMXModelObject_Header *> headers = TMXModelObject::headersInStore(store);
    return headers.isEmpty() ? nullptr : headers.first();
}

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
    // Both lists are filled in the same loop, so that cell n of the codes belongs to cell n of the
    // texts. Variants en "Hello" and de "Hallo" give en, tab, de, a line break, then Hello, tab,
    // Hallo.
    QStringList texts;
    QStringList codes;
    for (const TMXModelObject_TUV *tuv : variants) {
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
    // Numbers are given out by position in this list, so it must be in index order first; the
    // stable sort keeps variants of equal index in the order tuvs() gave them.
    std::stable_sort(following.begin(), following.end(),
                     [](const TMXModelObject_TUV *a, const TMXModelObject_TUV *b) { return a->index() < b->index(); });
    TMXModelObject::RecordList records;
    QList<qint64> indexes;
    // Numbers run on without gaps from here: with `first` 2 and `room` 3, variants at 1, 2 and 5
    // end at 1, 5 and 6.
    qint64 n = first + room;
    for (TMXModelObject_TUV *tuv : following) {
        records.append(tuv);
        indexes.append(n++);
    }
    if (RecordStore *store = unit.store())
        store->renumber(records, indexes);
}

// The unit's variant that a pasted variant of `code` replaces: one that was there before the
// paste, and that no earlier variant of this paste has replaced.
TMXModelObject_TUV *variantToReplace(const TMXModelObject_TU &unit, const QString &code,
                                     const QList<TMXModelObject_TUV *> &pastedSoFar)
{
    // A pasted variant without a language replaces nothing, so the caller makes a new one for it.
    if (code.isEmpty())
        return nullptr;
    TMXModelObject_TUV *found = unit.tuvForLanguage(code);
    // When two pasted variants share the code de, the first may overwrite the unit's own de. If
    // the second then finds that same variant, it gets null and the caller makes a new one, which
    // keeps the first text.
    return found && !pastedSoFar.contains(found) ? found : nullptr;
}
} // namespace

namespace RecordClipboard {
// `reason` must not be null: it is written through on each failure and left alone on success.
std::optional<QList<QVariantMap>> deserialise(const QByteArray &bytes, QString *reason)
{
    QDataStream in(bytes);
    // Must come before the first read and match the version the writer streams with, as the
    // encoding of values depends on it.
    in.setVersion(dataStreamVersion);
    quint32 magic = 0;
    quint32 version = 0;
    in >> magic >> version;
    // A read past the end sets the status, so input shorter than the two numbers fails here too,
    // before the list is read.
    if (in.status() != QDataStream::Ok || magic != recordDataMagic) {
        *reason = QStringLiteral("not record data");
        return std::nullopt;
    }
    if (version != recordDataVersion) {
        *reason = QStringLiteral("record data of format %1, not %2").arg(version).arg(recordDataVersion);
        return std::nullopt;
    }
    QList<QVariantMap> dictionaries;
    in >> dictionaries;
    // Bytes left over after the list are refused just like missing ones.
    if (in.status() != QDataStream::Ok || !in.atEnd()) {
        *reason = QStringLiteral("record data cut short or corrupt");
        return std::nullopt;
    }
    if (!std::all_of(dictionaries.cbegin(), dictionaries.cend(),
                     [](const QVariantMap &d) { return holdsOnlyDictionaryValues(d); })) {
        *reason = QStringLiteral("record data holds values that no record has");
        return std::nullopt;
    }
    return dictionaries;
}

QList<QVariantMap> dictionaries(const QMimeData *pasteboard, const QString &type)
{
    if (!pasteboard || !pasteboard->hasFormat(type))
        return {};
    QString reason;
    std::optional<QList<QVariantMap>> read = deserialise(pasteboard->data(type), &reason);
    // Unreadable data ends as an empty list, the same as clipboard data without this type; the log
    // line is what tells the two apart.
    if (!read) {
        qCWarning(lcStore).noquote() << "nothing pasted from" << type << "-" << reason;
        return {};
    }
    return *read;
}

QString pasteboardDataNameForEntity(const QString &entityName)
{
    return QStringLiteral("application/x-org.tarvel.%1").arg(entityName);
}

QString pasteboardDataName(const TMXModelObject &record)
{
    return pasteboardDataNameForEntity(record.entity().name());
}

QByteArray pasteboardDataForCreationOfEntity(const QMimeData *pasteboard, const QString &entityName)
{
    const QString type = pasteboardDataNameForEntity(entityName);
    return pasteboard && pasteboard->hasFormat(type) ? pasteboard->data(type) : QByteArray();
}

bool pasteboardContainsDataForCreationOfEntity(const QMimeData *pasteboard, const QString &entityName)
{
    return pasteboard && pasteboard->hasFormat(pasteboardDataNameForEntity(entityName));
}

QByteArray setDataForEntities(const RecordList &entities, const QString &withEntityName, QMimeData *inPasteboard)
{
    // Made even without clipboard data to put it on, since the bytes are also the result.
    const QByteArray bytes = recordData(entities);
    if (inPasteboard)
        inPasteboard->setData(pasteboardDataNameForEntity(withEntityName), bytes);
    return bytes;
}

void copyTUsFromArray(const QList<TMXModelObject_TU *> &units, QMimeData *toPasteboard,
                      const TabSeparatedText::UnitTextOptions &options)
{
    if (!toPasteboard)
        return;
    // Clearing drops the formats set earlier, so it must precede both the text and the record
    // data.
    toPasteboard->clear();
    toPasteboard->setText(TabSeparatedText::tabDelimitedStringRepresentation(units, options));
    setDataForEntities(RecordList(units.begin(), units.end()), QStringLiteral("tu"), toPasteboard);
}

void copyTUsFromSelectionOfArrayController(RecordListController *arrayController, QMimeData *toPasteboard,
                                           const TabSeparatedText::UnitTextOptions &options)
{
    copyTUsFromArray(selectedUnits(arrayController), toPasteboard, options);
}

QList<TMXModelObject_TU *> pasteTusFromPasteboard(const QMimeData *pasteboard, RecordStore *intoStore,
                                                  qint64 firstSortingIndex)
{
    if (!intoStore)
        return {};
    const RecordList pasted =
        RecordOrdering::pasteIndexedEntities(intoStore->model().tu(), pasteboard,
                                             pasteboardDataNameForEntity(QStringLiteral("tu")), nullptr, intoStore,
                                             QString(), firstSortingIndex);
    if (pasted.isEmpty())
        return {};
    TMXDocumentHost *host = TMXDocumentHost::hostOf(intoStore);
    TMXModelObject_Header *header = headerForPastedUnits(intoStore, host);
    QList<TMXModelObject_TU *> units;
    units.reserve(pasted.size());
    for (TMXModelObject *r : pasted) {
        if (header)
            r->setValue(u"parent", QVariant::fromValue<TMXModelObject *>(header));
        units.append(static_cast<TMXModelObject_TU *>(r));
    }
    // Runs once the loop has dealt with the parents, and takes all the units at once; in a store
    // without a host this step is left out.
    if (host)
        host->adjustSortingIndexesAfterInsertionOfTus(units, firstSortingIndex);
    return units;
}

void copyTUVsFromArray(const QList<TMXModelObject_TUV *> &variants, QMimeData *toPasteboard, bool textOnly)
{
    if (!toPasteboard)
        return;
    toPasteboard->clear();
    toPasteboard->setText(textOf(variants, textOnly));
    setDataForEntities(RecordList(variants.begin(), variants.end()), QStringLiteral("tuv"), toPasteboard);
}

void copyTUVsFromSelectionOfArrayController(RecordListController *arrayController, QMimeData *toPasteboard,
                                            bool textOnly)
{
    copyTUVsFromArray(selectedVariants(arrayController), toPasteboard, textOnly);
}

QList<TMXModelObject_TUV *> pasteTuvsFromPasteboard(const QMimeData *pasteboard, TMXModelObject_TU *intoTU,
                                                    qint64 firstSortingIndex, bool replaceIdenticalLanguages,
                                                    QList<TMXModelObject_TUV *> *updatedTuvs,
                                                    QList<TMXModelObject_TUV *> *createdTuvs)
{
    QList<TMXModelObject_TUV *> updated;
    QList<TMXModelObject_TUV *> created;
    // A null or faulted unit gives a null store and so no forms; the steps that dereference
    // `intoTU` are then not reached, and the result is empty.
    RecordStore *store = intoTU && !intoTU->isFault() ? intoTU->store() : nullptr;
    const QList<QVariantMap> forms =
        store ? dictionaries(pasteboard, pasteboardDataNameForEntity(QStringLiteral("tuv"))) : QList<QVariantMap>();
    // Shifts the unit's own variants before new ones are added, as those would otherwise be moved
    // too. Pasting two at 1 into a unit with indexes 0, 1 and 2 moves these to 0, 3 and 4, and the
    // pasted ones take 1 and 2.
    if (!forms.isEmpty())
        makeRoom(*intoTU, firstSortingIndex, forms.size());
    qint64 n = firstSortingIndex;
    for (const QVariantMap &dictionary : forms) {
        TMXModelObject_TUV *tuv = nullptr;
        if (replaceIdenticalLanguages)
            tuv = variantToReplace(*intoTU, dictionary.value(QStringLiteral("xml__lang")).toString(), updated + created);
        const bool isNew = !tuv;
        if (isNew) {
            tuv = store->insertNewTUV();
            tuv->setValue(u"parent", QVariant::fromValue<TMXModelObject *>(intoTU));
        }
        tuv->initFromDictionaryRepresentation(dictionary);
        // Set after the dictionary is applied, so that the place in this paste wins over an index
        // the dictionary may carry; a replaced variant moves to that place as well.
        tuv->setIndex(n++);
        (isNew ? created : updated).append(tuv);
    }
    // The out lists are overwritten even when nothing was pasted, then with empty lists.
    if (updatedTuvs)
        *updatedTuvs = updated;
    if (createdTuvs)
        *createdTuvs = created;
    // This can differ from the pasted order: a new fr followed by a replaced en comes back as en,
    // fr.
    return updated + created;
}
} // namespace RecordClipboard
