#pragma once

#include <store/TMXModelObject.h>
#include <store/TabSeparatedText.h>
#include <store/store_export.h>

#include <QByteArray>
#include <QList>
#include <QString>

class QMimeData;
class RecordListController;
class RecordStore;
class TMXModelObject_TU;
class TMXModelObject_TUV;

/*
 * Records on the clipboard: under the private type of their entity, the byte form of their
 * dictionary forms, which the editor pastes back as the same records; beside it a plain text
 * for other programs. The functions fill and read clipboard data; putting it on the clipboard
 * and taking it from there is the caller's part (the store links no GUI module).
 */
namespace RecordClipboard {
using RecordList = TMXModelObject::RecordList;

// Private clipboard type of an entity's records: "application/x-org.tarvel.<entity>".
TARVEL_STORE_EXPORT QString pasteboardDataNameForEntity(const QString &entityName);
TARVEL_STORE_EXPORT QString pasteboardDataName(const TMXModelObject &record);
// The serialised dictionary forms under the entity's type; empty when there are none.
TARVEL_STORE_EXPORT QByteArray pasteboardDataForCreationOfEntity(const QMimeData *pasteboard,
                                                                 const QString &entityName);
TARVEL_STORE_EXPORT bool pasteboardContainsDataForCreationOfEntity(const QMimeData *pasteboard,
                                                                   const QString &entityName);
// The serialised dictionary forms of the records, also put on the clipboard data when given.
TARVEL_STORE_EXPORT QByteArray setDataForEntities(const RecordList &entities, const QString &withEntityName,
                                                  QMimeData *inPasteboard);

// The clipboard data becomes the units' tab-separated text (plain text) and their record data.
TARVEL_STORE_EXPORT void copyTUsFromArray(const QList<TMXModelObject_TU *> &units, QMimeData *toPasteboard,
                                          const TabSeparatedText::UnitTextOptions &options);
TARVEL_STORE_EXPORT void copyTUsFromSelectionOfArrayController(RecordListController *arrayController,
                                                               QMimeData *toPasteboard,
                                                               const TabSeparatedText::UnitTextOptions &options);
// New units from the clipboard's record data, at `firstSortingIndex`, under the owner's header.
TARVEL_STORE_EXPORT QList<TMXModelObject_TU *> pasteTusFromPasteboard(const QMimeData *pasteboard,
                                                                      RecordStore *intoStore,
                                                                      qint64 firstSortingIndex);

// The clipboard data becomes plain text (a row of language codes over a row of texts, or with
// `textOnly` the texts one a line) and the variants' record data.
TARVEL_STORE_EXPORT void copyTUVsFromArray(const QList<TMXModelObject_TUV *> &variants, QMimeData *toPasteboard,
                                           bool textOnly);
TARVEL_STORE_EXPORT void copyTUVsFromSelectionOfArrayController(RecordListController *arrayController,
                                                                QMimeData *toPasteboard, bool textOnly);
// With `replaceIdenticalLanguages`, a pasted variant overwrites the unit's variant of its language.
// The result is the updated variants followed by the created ones.
TARVEL_STORE_EXPORT QList<TMXModelObject_TUV *> pasteTuvsFromPasteboard(
    const QMimeData *pasteboard, TMXModelObject_TU *intoTU, qint64 firstSortingIndex, bool replaceIdenticalLanguages,
    QList<TMXModelObject_TUV *> *updatedTuvs = nullptr, QList<TMXModelObject_TUV *> *createdTuvs = nullptr);
} // namespace RecordClipboard
