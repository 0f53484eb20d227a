#pragma once

#include <store/TMXModelObject.h>

#include <QVarLengthArray>
#include <QVariantMap>

class TMXModelObject_TUV;
namespace UnitTracking {
class State;
}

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

    // Word counts, and whether the unit follows its variants (UnitTracking)
    qint64 sourceLanguageWordCount() const;
    qint64 targetLanguageWordCount() const;
    qint64 totalWordCount() const;
    bool isTurningIntoFault() const { return hasFlag(TurningIntoFault); }
    bool followsVariants() const { return !hasFlag(WaitsToFollow); }

private:
    friend class RecordStore;
    friend class TMXModelObject;
    using TMXModelObject::TMXModelObject;

    friend class UnitTracking::State;
    TMXModelObject_TUV *tuvForHeaderLanguage(QString (TMXModelObject_Header::*language)() const) const;
    void setFollowsVariants(bool on) { setFlag(WaitsToFollow, !on); }

    TuvList m_tuvs;
};
