#pragma once

#include <store/store_export.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class CharacterSet;
class RecordStore;
class TMXModelObject;
class TMXModelObject_TU;
class TMXModelObject_TUV;

/*
 * Operations on a unit's variants and on units, as the editor's commands run them: all on the
 * observed path, so that they are announced and undone like any edit.
 */
namespace UnitOperations {

// A variant of the document's source or target language, unless the unit has one; without a
// document language, of the language the settings name, else "??".
TARVEL_STORE_EXPORT void createTuvsForTargetAndSourceLanguages(TMXModelObject_TU &unit);
TARVEL_STORE_EXPORT void createTuvForSourceLanguage(TMXModelObject_TU &unit);
TARVEL_STORE_EXPORT void createTuvForTargetLanguage(TMXModelObject_TU &unit);
// After the variants the unit has; none for a fault or a unit of no store.
TARVEL_STORE_EXPORT TMXModelObject_TUV *createTuvForLanguage(TMXModelObject_TU &unit, const QString &code);
// Those of the given variants that belong to the unit.
TARVEL_STORE_EXPORT void removeVariants(TMXModelObject_TU &unit, const QList<TMXModelObject_TUV *> &variants);
// Codes compare ignoring case and diacritics; a variant without a code is of no language.
TARVEL_STORE_EXPORT void removeVariantsOfLanguages(TMXModelObject_TU &unit, const QStringList &codes, bool inverse);
TARVEL_STORE_EXPORT void removeVariantsOfSourceAndTargetLanguage(TMXModelObject_TU &unit);
TARVEL_STORE_EXPORT void removeVariantsNotOfSourceAndTargetLanguage(TMXModelObject_TU &unit);
// Variants whose text, without blanks at either end, is empty or made only of the class.
TARVEL_STORE_EXPORT void removeVariantsWhoseSegmentValueMatchesCharacterSet(TMXModelObject_TU &unit,
                                                                            const CharacterSet &characterSet);
TARVEL_STORE_EXPORT void removeTags(TMXModelObject_TU &unit);
TARVEL_STORE_EXPORT void removeLeadingAndTrailingWhitespace(TMXModelObject_TU &unit);
// "en-US" becomes "en", "zh_Hant-TW" becomes "zh_Hant".
TARVEL_STORE_EXPORT void consolidateExtendedLanguageCodes(TMXModelObject_TU &unit);
// Creation and change attributes of a unit the user just made, as the settings ask.
TARVEL_STORE_EXPORT void bumpUpdateAttributes(TMXModelObject_TU &unit);
// The first unit keeps the texts of all, per language; the others are deleted.
TARVEL_STORE_EXPORT void mergeTUs(const QList<TMXModelObject_TU *> &tus, const QList<TMXModelObject_TU *> &fromAllTUs,
                                  RecordStore *inStore, bool joinWithCR);
// One unit per sentence, right after the unit it comes from; the result is the new units.
TARVEL_STORE_EXPORT QList<TMXModelObject_TU *> splitTUsIntoSentences(const QList<TMXModelObject_TU *> &tus,
                                                                     RecordStore *inStore);
// A tuid no unit of the unit's store has.
TARVEL_STORE_EXPORT QString generateUniqueID(const TMXModelObject_TU &unit);
// From a parsed row: "creationid", "creationdate", "tuvs" (maps of "segValue" and "xml__lang").
TARVEL_STORE_EXPORT void initFromParsedTWB(TMXModelObject_TU &unit, const QVariantMap &row);

// Which variants of a unit a deletion takes.
enum class VariantChoice {
    All,
    // The variants the units table shows as source and target; one variant when both are one.
    SourceAndTarget,
    // Those of neither document language (codes compare ignoring case); none while the document
    // has neither language, since every variant would qualify.
    NotSourceAndTarget
};
// Each chosen variant once, in the unit's order.
TARVEL_STORE_EXPORT QList<TMXModelObject_TUV *> chosenVariants(const TMXModelObject_TU &unit, VariantChoice choice);
// Deletes the chosen variants of the units; with `deleteEmptiedUnits`, a unit that keeps no
// variant goes instead, and the units that stay are numbered on without gaps.
TARVEL_STORE_EXPORT void removeChosenVariants(const QList<TMXModelObject_TU *> &units, VariantChoice choice,
                                              bool deleteEmptiedUnits);

// Deletes the note or prop records of a unit, variant or header from the store (undoably).
TARVEL_STORE_EXPORT void deleteNotes(TMXModelObject &record);
TARVEL_STORE_EXPORT void deleteProperties(TMXModelObject &record);
// New notes from maps of "xml__lang", "o_encoding" and "nodeValue", after the notes the unit
// keeps (none with `replace`), numbered on from them in the order given.
TARVEL_STORE_EXPORT void addNotes(TMXModelObject_TU &unit, const QList<QVariantMap> &notes, bool replace);

} // namespace UnitOperations
