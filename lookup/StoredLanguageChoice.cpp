/*
 * Saves the picked languages as list positions and, tied to their file group, as language codes,
 * and restores the pair from the codes. Saving and restoring each look the codes up in the list
 * they are given, through one search that ignores case, so the positions may differ between the
 * two. A coded pair is kept or restored whole or not at all.
 */
#include "StoredLanguageChoice.h"

#include "LookupSettings.h"

#include <foundation/Settings.h>

#include <QVariantMap>

#include <algorithm>

namespace StoredLanguageChoice {

namespace {
const QString kFileGroup = QStringLiteral("fileGroupTag");
const QString kSourceCode = QStringLiteral("sourceLanguageCode");
const QString kTargetCode = QStringLiteral("targetLanguageCode");

// -1 when the code is empty or not in the list.
qsizetype positionOf(const QList<LanguageEntry> &list, const QString &code)
{
    // An empty code means that nothing is selected; it must not match an entry whose own code is
    // empty.
    if (code.isEmpty())
        return -1;
    const auto found = std::find_if(list.begin(), list.end(), [&code](const LanguageEntry &entry) {
        return entry.languageCode.compare(code, Qt::CaseInsensitive) == 0;
    });
    return found == list.end() ? -1 : found - list.begin();
}

std::optional<DefaultLanguages::SourceAndTarget> restored(const QList<LanguageEntry> &list, const Settings &settings,
                                                          std::optional<int> fileGroup)
{
    const QVariantMap stored = settings.mapValue(LookupSettings::kLastLanguageSelection);
    // The key has to be present before it is compared: a missing value converts to 0 and would
    // pass for group 0.
    if (!fileGroup || !stored.contains(kFileGroup) || stored.value(kFileGroup).toInt() != *fileGroup)
        return std::nullopt;
    const qsizetype source = positionOf(list, stored.value(kSourceCode).toString());
    const qsizetype target = positionOf(list, stored.value(kTargetCode).toString());
    if (source < 0 || target < 0)
        return std::nullopt;
    return DefaultLanguages::SourceAndTarget{source, target};
}
} // namespace

void store(Settings &settings, const QList<LanguageEntry> &list, const Selection &selection)
{
    const qsizetype source = positionOf(list, selection.sourceCode);
    const qsizetype target = positionOf(list, selection.targetCode);
    settings.setValue(LookupSettings::kSourceLangSelectionIndex, qlonglong(source));
    settings.setValue(LookupSettings::kTargetLangSelectionIndex, qlonglong(target));
    // Without a group or a complete pair, the earlier record has to go, or the next load of its
    // group would bring back languages the user has since left.
    if (!selection.fileGroup || source < 0 || target < 0) {
        settings.resetToFactoryValue(LookupSettings::kLastLanguageSelection);
        return;
    }
    // The list's spelling is stored, not the selection's: "EN-us" that matched the entry "en-US"
    // is kept as "en-US".
    settings.setValue(LookupSettings::kLastLanguageSelection, QVariantMap{{kFileGroup, *selection.fileGroup},
                                                 {kSourceCode, list.at(source).languageCode},
                                                 {kTargetCode, list.at(target).languageCode}});
}

DefaultLanguages::SourceAndTarget choose(const QList<LanguageEntry> &list, const Settings &settings,
                                         std::optional<int> fileGroup)
{
    return restored(list, settings, fileGroup).value_or(DefaultLanguages::choose(list, settings));
}

} // namespace StoredLanguageChoice
