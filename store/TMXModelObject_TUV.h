#pragma once

#include <store/TMXModelObject.h>

#include <QStringView>

class TMXModelObject_TU;

// One language version of a unit: its language code and segment text.
class TARVEL_STORE_EXPORT TMXModelObject_TUV final : public TMXModelObject
{
public:
    const QString &xml__lang() const;
    const QString &segValue() const { return m_segValue; }
    TMXModelObject_TU *tu() const;
    qint64 charCount() const { return m_segValue.size(); }
    QString displayName() const { return m_segValue; }
    // "code<TAB>text"
    QString stringRepresentation() const;

    // Primitive setters for readers: nothing is announced or recorded.
    void setPrimitiveLanguage(QStringView code);
    void setPrimitiveSegValue(const QString &text) { m_segValue = text; }
    void setPrimitiveSegValue(QString &&text) { m_segValue = std::move(text); }

    // Distinct upper-cased language codes of the store's variants, in no particular order.
    static QStringList uniqueTuvLanguageCodesInMoc(const RecordStore *store);

private:
    friend class RecordStore;
    friend class TMXModelObject;
    using TMXModelObject::TMXModelObject;

    uint32_t m_language = 0; // shared code, see LanguageCodes
    QString m_segValue;
};
