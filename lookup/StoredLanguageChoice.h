#pragma once

#include <lookup/DefaultLanguages.h>
#include <lookup/lookup_export.h>

#include <QList>
#include <QString>

#include <optional>

class Settings;

/*
 * The source and target languages the user picked in the look-up's lists, kept from one run to
 * the next for the file group they were picked for, so that they come back when that group
 * loads again. The positions in the list are written to "sourceLangSelectionIndex" and
 * "targetLangSelectionIndex" as before; the choice is restored from the language codes, kept
 * with the group under "lastLanguageSelection", because a position names another language as
 * soon as the group's files bring a language that sorts before it.
 */
namespace StoredLanguageChoice {

struct Selection
{
    // The position of the saved group whose languages these are; none for what is no saved
    // group (dropped files, a stopped load).
    std::optional<int> fileGroup;
    QString sourceCode; // empty: nothing selected
    QString targetCode;
};

// At exit, with the language list the selection was made in.
TARVEL_LOOKUP_EXPORT void store(Settings &settings, const QList<LanguageEntry> &list, const Selection &selection);

// After a load of `fileGroup`: the stored choice when it was made for that group and both of
// its languages are in the list, wherever they are now; otherwise the default choice.
TARVEL_LOOKUP_EXPORT DefaultLanguages::SourceAndTarget choose(const QList<LanguageEntry> &list, const Settings &settings,
                                                              std::optional<int> fileGroup);

} // namespace StoredLanguageChoice
