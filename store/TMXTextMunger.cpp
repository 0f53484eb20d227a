#include "TMXTextMunger.h"

#include "TMXModelObject_TU.h"
#include "TMXModelObject_TUV.h"
#include "TMXRecordTextAccess.h"

#include <text/TMXLanguageCodeTransformer.h>
#include <text/TextMunger.h>

namespace {
QList<void *> opaque(const QList<TMXModelObject *> &records)
{
    return QList<void *>(records.begin(), records.end());
}

QList<TMXModelObject *> variantsOf(const QList<TMXModelObject_TU *> &units, const QString &code)
{
    QList<TMXModelObject *> variants;
    for (const TMXModelObject_TU *unit : units) {
        if (code.isEmpty()) {
            variants.append(QList<TMXModelObject *>(unit->tuvs().begin(), unit->tuvs().end()));
        } else if (TMXModelObject_TUV *tuv = unit->tuvForLanguage(code)) {
            variants.append(tuv);
        }
    }
    return variants;
}
} // namespace

void TMXTextMunger::loopObjects(const QList<TMXModelObject *> &objects, const QString &key,
                                QStringView withTextMungerSelector)
{
    TextMunger::performSelector(withTextMungerSelector, opaque(objects), key, TMXRecordTextAccess());
}

void TMXTextMunger::loopTUsWithTextMungerSelector(const QList<TMXModelObject_TU *> &units, const QString &tuvLanguage,
                                                  QStringView selector)
{
    const QString code = tuvLanguage.isEmpty()
        ? QString()
        : TMXLanguageCodeTransformer::displayNameToLanguageCode(tuvLanguage, false);
    loopObjects(variantsOf(units, code), QStringLiteral("segValue"), selector);
}
