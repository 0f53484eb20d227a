#include "TMXModelObject_TUV.h"

#include "LanguageCodes_p.h"
#include "RecordArena_p.h"
#include "RecordStore.h"
#include "TMXModelObject_TU.h"

#include <QSet>

const QString &TMXModelObject_TUV::xml__lang() const
{
    return LanguageCodes::code(m_language);
}

bool TMXModelObject_TUV::setPrimitiveLanguage(QStringView code)
{
    return storeLanguage(*this, code);
}

void TMXModelObject_TUV::setPrimitiveSegValue(QStringView text)
{
    if (!isFault())
        storeSegValue(text);
}

void TMXModelObject_TUV::storeSegValue(QStringView text)
{
    if (RecordArena *texts = arena()) {
        m_text = texts->replace(m_text, m_textLength, text);
        m_textLength = uint32_t(text.size());
    }
}

QString TMXModelObject_TUV::segValueWithoutTags() const
{
    const QStringView text = segView();
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype tag = text.indexOf(u'<', i);
        kept += text.sliced(i, (tag < 0 ? text.size() : tag) - i);
        if (tag < 0)
            break;
        const qsizetype end = text.indexOf(u'>', tag);
        i = end < 0 ? text.size() : end + 1;
    }
    return kept;
}

QString TMXModelObject_TUV::stringRepresentation() const
{
    return xml__lang() + u'\t' + segValue();
}

TMXModelObject_TU *TMXModelObject_TUV::tu() const
{
    return static_cast<TMXModelObject_TU *>(parent());
}

QStringList TMXModelObject_TUV::uniqueTuvLanguageCodesInMoc(const RecordStore *store)
{
    if (!store)
        return {};
    // Distinct codes first, then upper-cased: a store has millions of variants and a handful of codes.
    QSet<QString> upper;
    for (const QVariant &code : store->distinctValues(store->model().tuv(), u"xml__lang")) {
        const QString text = code.toString();
        if (!text.isEmpty())
            upper.insert(text.toUpper());
    }
    return upper.values();
}
