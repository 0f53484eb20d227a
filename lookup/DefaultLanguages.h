#pragma once

#include <lookup/lookup_export.h>

#include <QList>
#include <QString>

class RecordStore;
class Settings;

// A row of the look-up's source and target language lists.
struct TARVEL_LOOKUP_EXPORT LanguageEntry
{
    QString languageCode; // as the store holds it: upper-cased
    QString displayName;  // «English (EN-GB)»

    friend bool operator==(const LanguageEntry &, const LanguageEntry &) = default;
};

// The languages of the look-up agent's store and the source and target languages it chooses
// after a load; the command line looks up with the same choice.
namespace DefaultLanguages {

// The store's language codes with their display names, in the order the language lists show
// them: by display name.
TARVEL_LOOKUP_EXPORT QList<LanguageEntry> languageListOf(const RecordStore &store);

// The position in `list` of the first entry whose code begins with the preference (the setting
// `settingKey` upper-cased, when "attemptToSetSourceAndTargetLanguages" is on), else of the
// first entry; -1 for an empty list.
TARVEL_LOOKUP_EXPORT qsizetype choose(const QList<LanguageEntry> &list, const Settings &settings,
                                      const QString &settingKey);

} // namespace DefaultLanguages
