#pragma once

#include <store/TMXModelObject.h>

#include <QStringView>

class TMXModelObject_TU;

// One language version of a unit: its language code and segment text.
class TARVEL_STORE_EXPORT TMXModelObject_TUV final : public TMXModelObject
{
public:
    const QString &xml__lang() const;
    QString segValue() const
    {
        return m_text ? QString(reinterpret_cast<const QChar *>(m_text), qsizetype(m_textLength)) : QString();
    }
    // The segment text without a copy; valid until the variant changes or its store is reset.
    QStringView segView() const { return QStringView(m_text, qsizetype(m_textLength)); }
    TMXModelObject_TU *tu() const;
    qint64 charCount() const { return m_textLength; }
    QString displayName() const { return segValue(); }
    // "code<TAB>text"
    QString stringRepresentation() const;

    // Primitive setters for readers: nothing is announced or recorded.
    void setPrimitiveLanguage(QStringView code);
    void setPrimitiveSegValue(QStringView text);

    // Distinct upper-cased language codes of the store's variants, in no particular order.
    static QStringList uniqueTuvLanguageCodesInMoc(const RecordStore *store);

private:
    friend class RecordStore;
    friend class TMXModelObject;
    using TMXModelObject::TMXModelObject;

    void storeSegValue(QStringView text);

    uint32_t m_language = 0; // shared code, see LanguageCodes
    uint32_t m_textLength = 0;
    const char16_t *m_text = nullptr; // in the store's arena; null: no segment
};
