/*
 * Turns the language codes of a store into a sorted list and picks from it a source and a target
 * by position. Each side is first matched against its setting, then gaps are filled so that an
 * unmatched side avoids the other. The result is a pair of indexes, so it holds for the very list
 * it was chosen from and must be chosen again when that list changes.
 */
#include "DefaultLanguages.h"

#include "LookupSettings.h"

#include <foundation/Settings.h>
#include <store/StoreSettings.h>
#include <store/TMXModelObject_TUV.h>
#include <text/TMXLanguageCodeTransformer.h>

#include <algorithm>
#include <optional>

namespace DefaultLanguages {

QList<LanguageEntry> languageListOf(const RecordStore &store)
{
    QList<LanguageEntry> entries;
    for (const QString &code : TMXModelObject_TUV::uniqueTuvLanguageCodesInStore(&store))
        entries.append({code, TMXLanguageCodeTransformer::languageCodeToDisplayName(code, false, false)});
    // The codes come in no particular order; the code breaks ties so the choice is repeatable.
    std::sort(entries.begin(), entries.end(), [](const LanguageEntry &a, const LanguageEntry &b) {
        const int byName = a.displayName.compare(b.displayName);
        return byName != 0 ? byName < 0 : a.languageCode < b.languageCode;
    });
    return entries;
}

namespace {
std::optional<qsizetype> preferred(const QList<LanguageEntry> &list, const Settings &settings, const QString &settingKey)
{
    if (!settings.boolValue(LookupSettings::kAttemptToSetSourceAndTargetLanguages))
        return std::nullopt;
    const QString preference = settings.stringValue(settingKey).toUpper();
    // Every code starts with the empty string, so an unset preference would otherwise match the
    // first entry.
    if (preference.isEmpty())
        return std::nullopt;
    const auto taken = std::find_if(list.begin(), list.end(), [&preference](const LanguageEntry &e) {
        // A prefix match: "EN" takes "EN-GB" or "EN-US", whichever stands first in the list.
        return e.languageCode.toUpper().startsWith(preference);
    });
    return taken == list.end() ? std::nullopt : std::optional<qsizetype>(taken - list.begin());
}

// The first position other than `taken`; `taken` itself when there is no other.
qsizetype firstOtherThan(const QList<LanguageEntry> &list, qsizetype taken)
{
    if (list.isEmpty())
        return -1;
    // Position 0 taken gives 1, any other gives 0; a single entry has to serve both sides.
    return taken != 0 || list.size() == 1 ? 0 : 1;
}
} // namespace

SourceAndTarget choose(const QList<LanguageEntry> &list, const Settings &settings)
{
    const std::optional<qsizetype> source = preferred(list, settings, StoreSettings::kDefaultSourceLanguage);
    const std::optional<qsizetype> target = preferred(list, settings, StoreSettings::kDefaultTargetLanguage);
    if (source && target)
        return {*source, *target};
    if (target)
        return {firstOtherThan(list, *target), *target};
    // Here the target is unmatched. With neither side matched, two entries give source 0 and
    // target 1, and an empty list gives -1 for both.
    const qsizetype chosenSource = source.value_or(list.isEmpty() ? -1 : 0);
    return {chosenSource, firstOtherThan(list, chosenSource)};
}

} // namespace DefaultLanguages
