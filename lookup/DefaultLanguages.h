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

struct SourceAndTarget
{
    qsizetype source = -1; // positions in the list; -1 for an empty list
    qsizetype target = -1;
};

// Each side takes the first entry whose code begins with its preference (the setting
// "defaultSourceLanguage" or "defaultTargetLanguage" upper-cased, when
// "attemptToSetSourceAndTargetLanguages" is on). A side that none matches takes the first entry
// that is not the other side's, so that source and target differ whenever the list has two
// entries; with neither matched the source takes the first entry.
TARVEL_LOOKUP_EXPORT SourceAndTarget choose(const QList<LanguageEntry> &list, const Settings &settings);

} // namespace DefaultLanguages
