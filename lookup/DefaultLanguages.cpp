#include "DefaultLanguages.h"

#include <foundation/Settings.h>
#include <store/TMXModelObject_TUV.h>
#include <text/TMXLanguageCodeTransformer.h>

#include <algorithm>

namespace DefaultLanguages {

QList<LanguageEntry> languageListOf(const RecordStore &store)
{
    QList<LanguageEntry> entries;
    for (const QString &code : TMXModelObject_TUV::uniqueTuvLanguageCodesInMoc(&store))
        entries.append({code, TMXLanguageCodeTransformer::languageCodeToDisplayName(code, false, false)});
    // The codes come in no particular order; the code breaks ties so the choice is repeatable.
    std::sort(entries.begin(), entries.end(), [](const LanguageEntry &a, const LanguageEntry &b) {
        const int byName = a.displayName.compare(b.displayName);
        return byName != 0 ? byName < 0 : a.languageCode < b.languageCode;
    });
    return entries;
}

qsizetype choose(const QList<LanguageEntry> &list, const Settings &settings, const QString &settingKey)
{
    if (settings.boolValue(QStringLiteral("attemptToSetSourceAndTargetLanguages"))) {
        const QString preference = settings.stringValue(settingKey).toUpper();
        if (!preference.isEmpty()) {
            const auto taken = std::find_if(list.begin(), list.end(), [&preference](const LanguageEntry &e) {
                return e.languageCode.toUpper().startsWith(preference);
            });
            if (taken != list.end())
                return taken - list.begin();
        }
    }
    return list.isEmpty() ? -1 : 0;
}

} // namespace DefaultLanguages
