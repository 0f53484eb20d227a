/*
 * Lists a store's language codes by display name and picks a default from such a list. The order
 * matters to the choice: the first code that fits the preference wins, and the first code of the
 * list is the fallback.
 */
#include "DefaultLanguages.h"

#include <foundation/Settings.h>
#include <store/TMXModelObject_TUV.h>
#include <text/TMXLanguageCodeTransformer.h>

#include <algorithm>

namespace DefaultLanguages {

QStringList languageListOf(const RecordStore &store)
{
    struct Entry
    {
        QString code, displayName;
    };
    QList<Entry> entries;
    for (const QString &code : TMXModelObject_TUV::uniqueTuvLanguageCodesInMoc(&store))
        entries.append({code, TMXLanguageCodeTransformer::languageCodeToDisplayName(code, false, false)});
    // The codes come in no particular order; the code breaks ties so the choice is repeatable.
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        const int byName = a.displayName.compare(b.displayName);
        return byName != 0 ? byName < 0 : a.code < b.code;
    });
    QStringList codes;
    for (const Entry &e : entries)
        codes.append(e.code);
    return codes;
}

QString choose(const QStringList &list, const Settings &settings, const QString &settingKey)
{
    if (settings.boolValue(QStringLiteral("attemptToSetSourceAndTargetLanguages"))) {
        const QString preference = settings.stringValue(settingKey).toUpper();
        if (!preference.isEmpty()) {
            // The preference is a prefix: "en" becomes "EN" and takes whichever of EN-GB and EN-US
            // stands first in the list.
            for (const QString &code : list) {
                if (code.toUpper().startsWith(preference))
                    return code;
            }
        }
    }
    // value(0) gives an empty string for an empty list instead of reading past its end.
    return list.value(0);
}

} // namespace DefaultLanguages
