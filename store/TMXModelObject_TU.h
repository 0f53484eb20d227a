#pragma once

#include <store/TMXModelObject.h>

#include <QVarLengthArray>
#include <QVariantMap>

class TMXModelObject_TUV;

/*
 * A translation unit: its variants, and the values derived from them for the source and
 * target languages of its header. Derived values are looked up on every request, so a change
 * of the header's languages or of the variants is seen at once.
 */
class TARVEL_STORE_EXPORT TMXModelObject_TU final : public TMXModelObject
{
public:
    // Most units hold two to four variants: those fit in the unit itself, without an allocation.
    using TuvList = QVarLengthArray<TMXModelObject_TUV *, 4>;

    const TuvList &tuvs() const { return m_tuvs; }

    TMXModelObject_TUV *tuvForLanguage(const QString &code) const;
    QString textForLanguage(const QString &code) const;
    TMXModelObject_TUV *sourceLanguageTuv() const;
    TMXModelObject_TUV *targetLanguageTuv() const;
    QString sourceLanguageText() const;
    QString targetLanguageText() const;
    void setSourceLanguageText(const QString &text);
    void setTargetLanguageText(const QString &text);
    qint64 totalCharacterCount() const;
    QString defaultLanguageText() const;
    QVariantMap segValuesAsLanguageKeyedDictionary() const;
    QVariantMap variantsAsLanguageKeyedDictionary() const;
    QString displayName() const;
    // The variants' string forms by language code, one a line ("\r").
    QString stringRepresentation() const;

    // Word counts and following the variants
    static QString tuTextChangedNotificationName();
    static QString tuLanguagesChangedNotificationName();
    static QString tuvsChangedNotificationName();
    qint64 sourceLanguageWordCount() const;
    qint64 targetLanguageWordCount() const;
    qint64 totalWordCount() const;
    // Creation and change attributes of a unit the user just made, as the settings ask.
    void bumpUpdateAttributes();
    // Start or stop following the given variants of the unit; none: all of them.
    void observeTuvs(const QList<TMXModelObject_TUV *> &tuvs = {});
    void unobserveTuvs(const QList<TMXModelObject_TUV *> &tuvs = {});
    void tuvTextChanged(TMXModelObject_TUV *tuv);
    void tuvLanguageChanged();
    bool isTurningIntoFault() const { return hasFlag(TurningIntoFault); }
    bool followsVariants() const { return !hasFlag(WaitsToFollow); }

    // Operations on the unit's variants and on units; all on the observed path
    void createTuvsForTargetAndSourceLanguages();
    void createTuvForSourceLanguage();
    void createTuvForTargetLanguage();
    TMXModelObject_TUV *createTuvForLanguage(const QString &code);
    void removeVariants(const QList<TMXModelObject_TUV *> &variants);
    // Codes compare ignoring case and diacritics; a variant without a code is of no language.
    void removeVariantsOfLanguages(const QStringList &codes, bool inverse);
    void removeVariantsOfSourceAndTargetLanguage();
    void removeVariantsNotOfSourceAndTargetLanguage();
    // Variants whose text, without blanks at either end, is empty or made only of the class.
    void removeVariantsWhoseSegmentValueMatchesCharacterSet(const class CharacterSet &characterSet);
    void removeTags();
    void removeLeadingAndTrailingWhitespace();
    // "en-US" becomes "en", "zh_Hant-TW" becomes "zh_Hant".
    void consolidateExtendedLanguageCodes();
    // The first unit keeps the texts of all, per language; the others are deleted.
    static void mergeTUs(const QList<TMXModelObject_TU *> &tus, const QList<TMXModelObject_TU *> &fromAllTUs,
                         RecordStore *inManagedObjectContext, bool joinWithCR);
    // One unit per sentence, right after the unit it comes from; the result is the new units.
    static QList<TMXModelObject_TU *> splitTUsIntoSentences(const QList<TMXModelObject_TU *> &tus,
                                                            RecordStore *inManagedObjectContext);
    // A tuid no unit of the store has.
    QString generateUniqueID() const;
    // From a parsed row: "creationid", "creationdate", "tuvs" (maps of "segValue" and "xml__lang").
    void initFromParsedTWB(const QVariantMap &row);

private:
    friend class RecordStore;
    friend class TMXModelObject;
    using TMXModelObject::TMXModelObject;

    friend class UnitTracking;
    TMXModelObject_TUV *tuvForHeaderLanguage(QString (TMXModelObject_Header::*language)() const) const;
    void setFollowsVariants(bool on) { setFlag(WaitsToFollow, !on); }
    void createTuvForDocumentLanguage(QString code, const QString &fallbackKey);
    // The variant whose code is `code` ignoring case; no loose match.
    TMXModelObject_TUV *tuvOfCode(const QString &code) const;
    QStringList documentLanguageCodes() const;
    struct SentenceSplit;
    SentenceSplit sentenceSplit();
    QList<TMXModelObject_TU *> splitInto(const SentenceSplit &split, RecordStore *store);

    TuvList m_tuvs;
};
