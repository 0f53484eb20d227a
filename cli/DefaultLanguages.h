#pragma once

#include <QString>
#include <QStringList>

class RecordStore;
class Settings;

// The source and target languages the look-up agent chooses after a load, for commands that
// look up as it does.
namespace DefaultLanguages {

// The store's language codes (upper-cased) in the order the agent's language lists show them:
// by display name.
QStringList languageListOf(const RecordStore &store);

// The first code of `list` that begins with the preference (the setting `settingKey`
// upper-cased, when "attemptToSetSourceAndTargetLanguages" is on), else the first code, else
// none.
QString choose(const QStringList &list, const Settings &settings, const QString &settingKey);

} // namespace DefaultLanguages
