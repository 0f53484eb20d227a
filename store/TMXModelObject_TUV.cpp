#include "TMXModelObject_TUV.h"

#include "LanguageCodes_p.h"
#include "RecordStore.h"
#include "TMXModelObject_TU.h"

#include <QSet>

const QString &TMXModelObject_TUV::xml__lang() const
{
    return LanguageCodes::code(m_language);
}

void TMXModelObject_TUV::setPrimitiveLanguage(QStringView code)
{
    m_language = LanguageCodes::intern(code);
}

QString TMXModelObject_TUV::stringRepresentation() const
{
    return xml__lang() + u'\t' + m_segValue;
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
