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

// Every variant when there is no language name; else the one in `code`, which may be none
// (a name whose code reads as empty matches no variant, it does not mean "all").
QList<TMXModelObject *> variantsOf(const QList<TMXModelObject_TU *> &units, bool everyVariant, const QString &code)
{
    QList<TMXModelObject *> variants;
    for (const TMXModelObject_TU *unit : units) {
        if (everyVariant) {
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
    const bool everyVariant = tuvLanguage.isEmpty();
    const QString code =
        everyVariant ? QString() : TMXLanguageCodeTransformer::displayNameToLanguageCode(tuvLanguage, false);
    loopObjects(variantsOf(units, everyVariant, code), QStringLiteral("segValue"), selector);
}
